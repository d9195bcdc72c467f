// Checksums of ROM data and where an image's ROM data lies, as the NES 2.0
// database identifies an image: by its whole ROM (PRG, CHR and miscellaneous
// ROM; no header, trainer or title), never by what its header says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_formats.h"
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

// Where a loaded image's ROM data may lie, as its format's module finds it,
// in the order they are tried against the database; a stretch of bytes two
// kinds find alike is kept once, under the first. None for a file that is
// no image.
std::vector<RomCandidate> RomCandidatesOf(const ImageInfo& info);

// The candidate whose sums stand where the database knows none: the one as
// the header declares it where the file holds that, else the one the size
// shows. `candidates` is not empty.
size_t ShownCandidate(const std::vector<RomCandidate>& candidates);

// The candidate's word in the facts lines and the reports: "declared",
// "size", "data" or (a headerless image) "file"; and its text on the screens.
const char* RomKindWord(RomKind kind);
const char* RomKindText(RomKind kind);

int64_t RomLength(const std::vector<RomPiece>& pieces);
bool SamePieces(const std::vector<RomPiece>& a, const std::vector<RomPiece>& b);

// Reads the pieces once: the whole ROM's sums, and with `kept` its bytes
// too. False when a file cannot be read (the pending error then says why).
bool ReadRomSums(const std::vector<RomPiece>& pieces, RomSums& sums, std::vector<uint8_t>* kept = nullptr);

}  // namespace cartola
