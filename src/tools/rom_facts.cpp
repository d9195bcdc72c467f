#include "tools/rom_facts.h"

#include <algorithm>
#include <vector>

#include "image/database_header.h"
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/paths.h"
#include "image/rom_checksums.h"
#include "platform/file_access.h"
#include "tools/database_steps.h"
#include "tools/hex_text.h"

namespace cartola {

namespace {

// The JSON key of each compared field, as the facts' own members name them.
constexpr const char* FieldKeys[CheckedCount] = {
    "mapper",        "submapper",       "prg_rom_bytes", "chr_rom_bytes", "mirroring",    "battery",
    "trainer",       "prg_ram_bytes",   "prg_nvram_bytes", "chr_ram_bytes", "chr_nvram_bytes", "timing",
    "console_type",  "vs_hardware",     "vs_ppu",        "misc_roms",     "expansion_device",
};

struct PartSums {
  RomSums Prg, Chr, Whole;
};

// The whole ROM read once; the PRG and CHR parts as the header declares
// them, within the data there is. `rom` keeps the bytes (its room is used
// again for the next image, so memory does not grow with their number).
bool ReadPartSums(const ImageInfo& info, std::vector<uint8_t>& rom, PartSums& sums) {
  if (!ReadRomSums(RomPiecesOf(info), sums.Whole, &rom)) return false;
  const RomSizes declared = RomSizesOf(info);
  const int64_t size = static_cast<int64_t>(rom.size());
  const int64_t prg = std::min(std::max<int64_t>(declared.Prg, 0), size);
  const int64_t chr = std::min(std::max<int64_t>(declared.Chr, 0), size - prg);
  sums.Prg = SumsOf(rom.data(), static_cast<size_t>(prg));
  sums.Chr = SumsOf(rom.data() + prg, static_cast<size_t>(chr));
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
  static std::vector<uint8_t> rom;
  PartSums sums;
  if (!ReadPartSums(info, rom, sums)) {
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

bool PutHeaderlessFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object) {
  if (!database.Loaded || !MayBeHeaderless(info, database.Games)) return false;
  RomSums whole;
  if (!ReadRomSums(RomPiecesOf(info), whole)) {
    TakeFileError();
    return false;
  }
  const DatabaseEntry* entry = FindEntry(database.Games, whole.Crc, whole.Bytes, whole.Sha);
  if (!entry) return false;
  Put(object, "header", JsonString(HexBytes(Nes2HeaderOf(*entry).data(), 16)));
  PutSums(object, "rom_crc32", "rom_sha1", whole);
  Put(object, "rom_bytes", JsonNumber(whole.Bytes));
  Put(object, "database", JsonString("headerless"));
  Put(object, "database_name", JsonString(entry->Name));
  return true;
}

}  // namespace cartola
