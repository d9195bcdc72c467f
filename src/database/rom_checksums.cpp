/*
 * Computes the CRC32, SHA-1 and length of ROM data in one pass, and settles which stretches of an
 * image count as its ROM. RomCandidatesOf yields lists of pieces; ReadRomSums passes such a list
 * to ReadPieces, which feeds HashRom part by part before FinishRom turns the running state into
 * sums. Calls of ReadRomSums share one static buffer, so no two may run at the same time.
 */
#include "database/rom_checksums.h"

#include <algorithm>

#include "database/crc32.h"
#include "image/file_services.h"
#include "image/image_bytes.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

namespace {

// Reads go through a buffer of their own, larger than the transfer buffer.
constexpr int32_t ReadPart = 65536;
uint8_t ReadBuffer[ReadPart];

}  // namespace

void HashRom(RomHasher& hasher, const uint8_t* bytes, size_t count) {
  hasher.Crc = Crc32(hasher.Crc, bytes, count);
  Sha1Update(hasher.Sha, bytes, count);
  hasher.Bytes += static_cast<int64_t>(count);
}

RomSums FinishRom(const RomHasher& hasher) { return {hasher.Crc, Sha1Finish(hasher.Sha), hasher.Bytes}; }

RomSums SumsOf(const uint8_t* bytes, size_t count) {
  RomHasher hasher;
  HashRom(hasher, bytes, count);
  return FinishRom(hasher);
}

std::string CrcHex(uint32_t crc) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Fills from the last digit back, four bits a turn, so leading zeros stay: 0x1A2B gives
  // "00001A2B".
  for (int i = 7; i >= 0; --i, crc >>= 4) text[i] = Digits[crc & 0x0F];
  return text;
}

int64_t RomLength(const std::vector<RomPiece>& pieces) {
  int64_t length = 0;
  // A negative length counts as 0, in step with ReadPieces, which skips such a piece.
  for (const RomPiece& piece : pieces) length += std::max<int64_t>(piece.Length, 0);
  return length;
}

bool SamePieces(const std::vector<RomPiece>& a, const std::vector<RomPiece>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RomPiece& x, const RomPiece& y) {
    return x.FileName == y.FileName && x.Offset == y.Offset && x.Length == y.Length;
  });
}

std::vector<RomCandidate> RomCandidatesOf(const ImageInfo& info) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  std::vector<RomCandidate> candidates;
  // A file of no layout may be a headerless image: its whole content.
  if (!module && info.Format == FormatNone && info.FileSize > 0)
    candidates.push_back({RomHeaderless, {{info.FileName, 0, info.FileSize}}, false});
  if (!module) return candidates;
  for (RomCandidate& candidate : module->RomCandidates(info)) {
    // Pieces are compared one by one, not as merged ranges: 32768 bytes at 16 differ from 16384 at
    // 16 followed by 16384 at 16400.
    const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                  [&](const RomCandidate& c) { return SamePieces(c.Pieces, candidate.Pieces); });
    if (!seen) candidates.push_back(std::move(candidate));
  }
  return candidates;
}

size_t ShownCandidate(const std::vector<RomCandidate>& candidates) {
  // The kind is the outer loop, so a declared candidate wins even when it stands behind one found
  // by size.
  for (RomKind kind : {RomDeclared, RomBySize})
    for (size_t i = 0; i < candidates.size(); ++i)
      if (candidates[i].Kind == kind) return i;
  return 0;
}

const char* RomKindWord(RomKind kind) {
  switch (kind) {
    case RomDeclared: return "declared";
    case RomBySize: return "size";
    case RomHeaderless: return "file";
    default: return "data";
  }
}

const char* RomKindText(RomKind kind) {
  switch (kind) {
    case RomDeclared: return "as the header declares it";
    case RomBySize: return "as the file's size shows it";
    case RomHeaderless: return "the whole file, which has no header";
    default: return "all the data behind the header";
  }
}

namespace {

// Reads each piece once in parts of at most `partLimit` bytes, each into
// where `place(count)` says, then hands it to `take(bytes, count)`.
template <typename Place, typename Take>
bool ReadPieces(const std::vector<RomPiece>& pieces, int64_t partLimit, Place place, Take take) {
  for (const RomPiece& piece : pieces) {
    if (piece.Length <= 0) continue;
    FileError failure = FileOk;
    std::unique_ptr<ImageBytes> source = OpenImageBytes(piece.FileName, failure);
    if (!source) {
      // The caller reads the reason from the pending error, so one is recorded even when the open
      // gave none.
      RecordFileError(failure != FileOk ? failure : IoError);
      return false;
    }
    int64_t offset = piece.Offset;
    // With a limit of 65536, a piece of 150000 bytes is read as 65536, 65536 and 18928.
    for (int64_t left = piece.Length; left > 0;) {
      const int32_t part = static_cast<int32_t>(std::min<int64_t>(left, partLimit));
      uint8_t* bytes = place(part);
      if (!ReadWhole(*source, offset, bytes, part)) {
        // An error already pending is kept, as it may say more than IoError.
        if (!FileErrorPending()) RecordFileError(IoError);
        return false;
      }
      take(bytes, static_cast<size_t>(part));
      offset += part;
      left -= part;
    }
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
  // On failure `sums` stays as it was, while `kept` may hold the parts read before it. No pieces
  // at all succeed, with the sums of zero bytes.
  if (read) sums = FinishRom(hasher);
  return read;
}

}  // namespace cartola
