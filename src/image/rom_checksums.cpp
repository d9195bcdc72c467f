/*
 * Works out where an image's ROM bytes lie and runs them through a CRC-32 and a SHA-1 together.
 * RomPiecesOf turns a loaded record into stretches of files, judging trainer and title by file
 * sizes. ReadRomSums streams those stretches in order through one RomHasher, so the sums cover the
 * joined ROM as if it were a single run of bytes. HashRom may be called repeatedly before
 * FinishRom; SumsOf does both for bytes already in memory.
 */
#include "image/rom_checksums.h"

#include <algorithm>

#include "image/crc32.h"
#include "image/file_services.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

namespace {

// What an iNES or FFE file holds beside its ROM, as its data's size shows it.
struct SizeShows {
  bool Trainer = false;
  bool Title = false;
};

// Only the remainder over 8 KB pages counts; a program page is two of these, so one modulus serves
// both kinds of ROM. Data of 25216 bytes leaves 25216 - 3 * 8192 = 640, which sets both flags.
SizeShows ShownBySize(int64_t dataBytes) {
  const int64_t over = dataBytes % ChrPageSize;
  return {over == TrainerSize || over == TrainerSize + TitleBlockSize,
          over == TitleBlockSize || over == TrainerSize + TitleBlockSize};
}

// Reads go through a buffer of their own, larger than the transfer buffer.
constexpr int32_t ReadPart = 65536;
// Shared by the calls of ReadRomSums, so two of them must not run at the same time.
uint8_t ReadBuffer[ReadPart];

int64_t FileSizeNamed(const std::string& name) {
  ByteFile file;
  OpenFile(file, name);
  const int64_t size = IsOpen(file) ? FileSizeOf(file) : 0;
  CloseFile(file);
  TakeFileError();
  return size;
}

}  // namespace

void HashRom(RomHasher& hasher, const uint8_t* bytes, size_t count) {
  hasher.Crc = Crc32(hasher.Crc, bytes, count);
  Sha1Update(hasher.Sha, bytes, count);
  hasher.Bytes += static_cast<int64_t>(count);
}

// Sha1Finish pads a copy of the state, so the hasher can still be fed afterwards.
RomSums FinishRom(const RomHasher& hasher) { return {hasher.Crc, Sha1Finish(hasher.Sha), hasher.Bytes}; }

RomSums SumsOf(const uint8_t* bytes, size_t count) {
  RomHasher hasher;
  HashRom(hasher, bytes, count);
  return FinishRom(hasher);
}

std::string CrcHex(uint32_t crc) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Filled from the lowest digit leftwards, so leading zeros stay: 1Ah gives "0000001A".
  for (int i = 7; i >= 0; --i, crc >>= 4) text[i] = Digits[crc & 0x0F];
  return text;
}

std::vector<RomPiece> RomPiecesOf(const ImageInfo& info) {
  std::vector<RomPiece> pieces;
  if (info.Format == FormatInes || info.Format == FormatFfe) {
    const int64_t headerBytes = info.Format == FormatInes ? InesHeaderSize : FfeHeaderSize;
    const int64_t data = std::max<int64_t>(int64_t{info.FileSize} - headerBytes, 0);
    const SizeShows shows = ShownBySize(data);
    // An FFE file's title lives in its header, so its size shows only a trainer.
    const bool title = info.Format == FormatInes && shows.Title;
    const bool trainer = info.Format == FormatInes ? shows.Trainer : data % ChrPageSize != 0;
    const int64_t skip = trainer ? TrainerSize : 0;
    const int64_t length = std::max<int64_t>(data - skip - (title ? TitleBlockSize : 0), 0);
    // An iNES file of 25104 bytes has 25088 of data, 512 over three pages: the piece starts at 16
    // + 512 = 528 and is 24576 long.
    pieces.push_back({info.FileName, headerBytes + skip, length});
  } else if (info.Format == FormatPasofami) {
    const std::string prg = CompanionName(info.FileName, ".prg");
    const int64_t prgSize = FileSizeNamed(prg);
    const int64_t skip = prgSize % PrgPageSize == TrainerSize ? TrainerSize : 0;
    pieces.push_back({prg, skip, prgSize - skip});
    const std::string chr = CompanionName(info.FileName, ".chr");
    if (FileExists(chr)) pieces.push_back({chr, 0, FileSizeNamed(chr)});
  }
  return pieces;
}

namespace {

// Reads each piece once in parts of at most `partLimit` bytes, each into
// where `place(count)` says, then hands it to `take(bytes, count)`.
template <typename Place, typename Take>
bool ReadPieces(const std::vector<RomPiece>& pieces, int64_t partLimit, Place place, Take take) {
  for (const RomPiece& piece : pieces) {
    if (piece.Length <= 0) continue;
    ByteFile file;
    OpenFile(file, piece.FileName);
    if (!IsOpen(file)) return false;
    SeekFile(file, piece.Offset);
    for (int64_t left = piece.Length; left > 0;) {
      const int32_t part = static_cast<int32_t>(std::min<int64_t>(left, partLimit));
      uint8_t* bytes = place(part);
      ReadBytes(file, bytes, part);
      if (file.Failed) {
        CloseFile(file);
        return false;
      }
      take(bytes, static_cast<size_t>(part));
      left -= part;
    }
    CloseFile(file);
  }
  return true;
}

}  // namespace

bool ReadRomSums(const std::vector<RomPiece>& pieces, RomSums& sums, std::vector<uint8_t>* kept) {
  RomHasher hasher;
  if (kept) kept->clear();
  const bool read = ReadPieces(
      pieces, ReadPart, [](int32_t) { return ReadBuffer; },
      [&](const uint8_t* bytes, size_t count) {
        HashRom(hasher, bytes, count);
        if (kept) kept->insert(kept->end(), bytes, bytes + count);
      });
  // After a failed read `sums` keeps its old value, while `kept` may already hold bytes read
  // before the failure.
  if (read) sums = FinishRom(hasher);
  return read;
}

}  // namespace cartola
