#include "tools/rom_facts.h"

#include <algorithm>
#include <vector>

#include "image/database_header.h"
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/rom_checksums.h"
#include "platform/file_access.h"
#include "image/paths.h"

namespace cartola {

namespace {

// The JSON key of each compared field, as the facts' own members name them.
constexpr const char* FieldKeys[FieldCount] = {
    "mapper",        "submapper",       "prg_rom_bytes", "chr_rom_bytes", "mirroring",    "battery",
    "trainer",       "prg_ram_bytes",   "prg_nvram_bytes", "chr_ram_bytes", "chr_nvram_bytes", "timing",
    "console_type",  "vs_hardware",     "vs_ppu",        "misc_roms",     "expansion_device",
};

struct PartSums {
  RomSums Prg, Chr, Whole;
};

constexpr int32_t ReadPart = 65536;

// Feeds the bytes at ROM offset `at` to the parts they belong to.
void HashParts(RomHasher hashers[3], int64_t prgEnd, int64_t chrEnd, int64_t at, const uint8_t* bytes,
               size_t count) {
  const int64_t end = at + static_cast<int64_t>(count);
  const auto feed = [&](RomHasher& hasher, int64_t from, int64_t to) {
    const int64_t first = std::max(at, from), last = std::min(end, to);
    if (first < last) HashRom(hasher, bytes + (first - at), static_cast<size_t>(last - first));
  };
  feed(hashers[0], 0, prgEnd);
  feed(hashers[1], prgEnd, chrEnd);
  HashRom(hashers[2], bytes, count);
}

bool ReadPartSums(const ImageInfo& info, PartSums& sums) {
  const std::vector<RomPiece> pieces = RomPiecesOf(info);
  int64_t total = 0;
  for (const RomPiece& piece : pieces) total += std::max<int64_t>(piece.Length, 0);
  const RomSizes declared = RomSizesOf(info);
  const int64_t prgEnd = std::min(std::max<int64_t>(declared.Prg, 0), total);
  const int64_t chrEnd = prgEnd + std::min(std::max<int64_t>(declared.Chr, 0), total - prgEnd);
  static uint8_t buffer[ReadPart];
  RomHasher hashers[3];
  int64_t at = 0;
  for (const RomPiece& piece : pieces) {
    if (piece.Length <= 0) continue;
    ByteFile file;
    OpenFile(file, piece.FileName);
    if (!IsOpen(file)) return false;
    SeekFile(file, piece.Offset);
    for (int64_t left = piece.Length; left > 0;) {
      const int32_t part = static_cast<int32_t>(std::min<int64_t>(left, ReadPart));
      ReadBytes(file, buffer, part);
      if (file.Failed) {
        CloseFile(file);
        return false;
      }
      HashParts(hashers, prgEnd, chrEnd, at, buffer, static_cast<size_t>(part));
      at += part;
      left -= part;
    }
    CloseFile(file);
  }
  sums = {FinishRom(hashers[0]), FinishRom(hashers[1]), FinishRom(hashers[2])};
  return true;
}

// A part with no bytes has no checksums: null, not the sums of nothing.
void PutSums(JsonObject& object, const char* crcKey, const char* shaKey, const RomSums& sums) {
  Put(object, crcKey, sums.Bytes > 0 ? JsonString(CrcHex(sums.Crc)) : JsonNull);
  Put(object, shaKey, sums.Bytes > 0 ? JsonString(Sha1Hex(sums.Sha)) : JsonNull);
}

std::string DifferencesJson(const std::vector<FieldDifference>& differences) {
  std::string list;
  for (const FieldDifference& difference : differences) {
    JsonObject item;
    Put(item, "field", JsonString(FieldKeys[difference.Field]));
    Put(item, "header", JsonNumber(difference.Header));
    Put(item, "database", JsonNumber(difference.Database));
    list += (list.empty() ? "{" : ",{") + item.Members + "}";
  }
  return "[" + list + "]";
}

void PutVerdict(const ImageInfo& info, const FactsDatabase& database, const RomSums& whole, JsonObject& object) {
  if (!database.Loaded) {
    Put(object, "database", JsonNull);
    Put(object, "database_name", JsonNull);
    Put(object, "database_differences", JsonNull);
    return;
  }
  const DatabaseEntry* entry = whole.Bytes > 0 ? FindEntry(database.Games, whole.Crc, whole.Bytes, whole.Sha) : nullptr;
  if (!entry) {
    Put(object, "database", JsonString("unknown"));
    Put(object, "database_name", JsonNull);
    Put(object, "database_differences", JsonNull);
    return;
  }
  const std::vector<FieldDifference> differences = CompareWithEntry(info, *entry);
  Put(object, "database", JsonString(differences.empty() ? "match" : "differs"));
  Put(object, "database_name", JsonString(entry->Name));
  Put(object, "database_differences", DifferencesJson(differences));
}

}  // namespace

std::string LoadFactsDatabase(FactsDatabase& database) {
  const std::string programDir = PathDir(ProgramPath());
  if (!DatabaseToLoad(programDir)) return "";
  const std::string problem = FindAndLoadDatabase(programDir, database.Games);
  database.Loaded = problem.empty();
  return problem;
}

bool PutRomFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object) {
  PartSums sums;
  if (!ReadPartSums(info, sums)) {
    TakeFileError();
    return false;
  }
  PutSums(object, "prg_crc32", "prg_sha1", sums.Prg);
  PutSums(object, "chr_crc32", "chr_sha1", sums.Chr);
  PutSums(object, "rom_crc32", "rom_sha1", sums.Whole);
  Put(object, "rom_bytes", JsonNumber(sums.Whole.Bytes));
  PutVerdict(info, database, sums.Whole, object);
  return true;
}

}  // namespace cartola
