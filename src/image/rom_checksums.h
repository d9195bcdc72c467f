// Checksums of ROM data and where an image's ROM data lies, as the NES 2.0
// database identifies an image: by its whole ROM (PRG, CHR and miscellaneous
// ROM; no header, trainer or title), never by what its header says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_info.h"
#include "image/sha1.h"

namespace cartola {

// CRC32 (as zlib's) and SHA-1 of some bytes, fed in pieces.
struct RomHasher {
  uint32_t Crc = 0;
  Sha1 Sha;
  int64_t Bytes = 0;
};

struct RomSums {
  uint32_t Crc = 0;
  Sha1Digest Sha{};
  int64_t Bytes = 0;
};

void HashRom(RomHasher& hasher, const uint8_t* bytes, size_t count);
RomSums FinishRom(const RomHasher& hasher);
RomSums SumsOf(const uint8_t* bytes, size_t count);

// 8 upper-case hex digits.
std::string CrcHex(uint32_t crc);

// A stretch of ROM bytes in one file.
struct RomPiece {
  std::string FileName;
  int64_t Offset = 0;
  int64_t Length = 0;
};

// The ROM data of a loaded image (FileName as the loader left it). An iNES
// file: everything after the 16-byte header, less a 512-byte trainer and a
// 128-byte title block where the file's size shows them (its data, 8 KB
// pages, is 512, 128 or 640 bytes longer). FFE: after its 512-byte header,
// less a trainer as the size shows it. A Pasofami set: .prg, less a trainer,
// then .chr.
std::vector<RomPiece> RomPiecesOf(const ImageInfo& info);

// Reads the pieces once: the whole ROM's sums, and with `kept` its bytes
// too. False when a file cannot be read (the pending error then says why).
bool ReadRomSums(const std::vector<RomPiece>& pieces, RomSums& sums, std::vector<uint8_t>* kept = nullptr);

}  // namespace cartola
