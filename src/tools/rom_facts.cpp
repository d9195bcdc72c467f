/*
 * Turns ROM checksums handed in by the caller into JSON members, together with what a database
 * says of the whole ROM. LoadFactsDatabase fills the FactsDatabase first; PutRomFactsFrom then
 * reads it, and while Loaded is false the database members come out as null. PartLengthsOf needs
 * neither: it works out from the header how a ROM divides into PRG and CHR.
 */
#include "tools/rom_facts.h"

#include <algorithm>
#include <vector>

#include "image/database_header.h"
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/paths.h"
#include "image/rom_checksums.h"
#include "platform/file_access.h"

namespace cartola {

namespace {

// The JSON key of each compared field, as the facts' own members name them.
constexpr const char* FieldKeys[CheckedCount] = {
    "mapper",        "submapper",       "prg_rom_bytes", "chr_rom_bytes", "mirroring",    "battery",
    "trainer",       "prg_ram_bytes",   "prg_nvram_bytes", "chr_ram_bytes", "chr_nvram_bytes", "timing",
    "console_type",  "vs_hardware",     "vs_ppu",        "misc_roms",     "expansion_device",
};

// A part with no bytes has no checksums: null, not the sums of nothing.
void PutSums(JsonObject& object, const char* crcKey, const char* shaKey, const RomSums& sums) {
  Put(object, crcKey, sums.Bytes > 0 ? JsonString(CrcHex(sums.Crc)) : JsonNull);
  Put(object, shaKey, sums.Bytes > 0 ? JsonString(Sha1Hex(sums.Sha)) : JsonNull);
}

// FieldKeys is indexed by the field's number, so its order must follow that numbering. Two
// differences give [{...},{...}], none gives [].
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

// Each way out puts the same three keys, so a reader of the line can count on them.
void PutVerdict(const ImageInfo& info, const FactsDatabase& database, const RomSums& whole, JsonObject& object) {
  if (!database.Loaded) {
    Put(object, "database", JsonNull);
    Put(object, "database_name", JsonNull);
    Put(object, "database_differences", JsonNull);
    return;
  }
  // A ROM without bytes is not looked up and ends as "unknown"; null is kept for having no
  // database.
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

// PRG is served first and CHR gets what remains; a negative declared size counts as 0. With 32768
// PRG and 8192 CHR bytes declared but 36864 present, the result is 32768 and 4096.
PartLengths PartLengthsOf(const ImageInfo& info, int64_t romBytes) {
  const RomSizes declared = RomSizesOf(info);
  const int64_t prg = std::min(std::max<int64_t>(declared.Prg, 0), romBytes);
  const int64_t chr = std::min(std::max<int64_t>(declared.Chr, 0), romBytes - prg);
  return {prg, chr};
}

std::string LoadFactsDatabase(FactsDatabase& database) {
  const std::string programDir = PathDir(ProgramPath());
  // An empty result here leaves Loaded as it was, so Loaded, not the returned text, tells whether
  // there is a database.
  if (!DatabaseToLoad(programDir)) return "";
  const std::string problem = FindAndLoadDatabase(programDir, database.Games);
  database.Loaded = problem.empty();
  return problem;
}

void PutRomFactsFrom(const ImageInfo& info, const FactsDatabase& database, const PartSums& sums, JsonObject& object) {
  PutSums(object, "prg_crc32", "prg_sha1", sums.Prg);
  PutSums(object, "chr_crc32", "chr_sha1", sums.Chr);
  PutSums(object, "rom_crc32", "rom_sha1", sums.Whole);
  Put(object, "rom_bytes", JsonNumber(sums.Whole.Bytes));
  PutVerdict(info, database, sums.Whole, object);
}

}  // namespace cartola
