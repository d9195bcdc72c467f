/*
 * Turns the checksums of an image's ROM and the outcome of its database check into JSON members,
 * and manages the database load that the verdicts rest on. StartFactsDatabase leaves a load in
 * Pending; SettleFactsDatabase takes its result into Games and clears Pending. PutRomFacts reads
 * and sums a ROM on the calling thread, while the facts lines bring sums from the pool; both end
 * in PutCheckedRomFacts, so a line has the same members either way.
 */
#include "tools/database/rom_facts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "database/database_header.h"
#include "database/database_loading.h"
#include "database/rom_checksums.h"
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/paths.h"
#include "platform/file_access.h"
#include "tools/database/database_steps.h"
#include "tools/database/rom_facts_steps.h"
#include "tools/json_text.h"

namespace cartola {

namespace {

// The PRG and CHR parts of the checked ROM.
PartSums PartSumsOf(const ImageInfo& info, const std::vector<uint8_t>& rom) {
  const PartLengths parts = PartLengthsOf(info, static_cast<int64_t>(rom.size()));
  // CHR starts right after PRG. PartLengthsOf keeps the two together within rom.size(), so neither
  // sum runs past the buffer.
  return {SumsOf(rom.data(), static_cast<size_t>(parts.Prg)),
          SumsOf(rom.data() + parts.Prg, static_cast<size_t>(parts.Chr))};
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
    Put(item, "field", JsonString(HeaderFieldOf(difference.Field).JsonKey));
    Put(item, "header", JsonNumber(difference.Header));
    Put(item, "database", JsonNumber(difference.Database));
    list += (list.empty() ? "{" : ",{") + item.Members + "}";
  }
  return "[" + list + "]";
}

void PutVerdict(const FactsDatabase& database, const ImageCheck& check, JsonObject& object) {
  const bool known = database.Loaded && check.Entry;
  const char* status = check.Status == StatusNoData ? "unknown" : StatusWord(check.Status);
  Put(object, "database", database.Loaded ? JsonString(status) : JsonNull);
  Put(object, "database_name", known ? JsonString(check.Entry->Name) : JsonNull);
  // An entry no header can state is not compared.
  const bool compared = known && check.Status != StatusBadEntry;
  // An empty array means compared and equal; null means nothing was compared.
  Put(object, "database_differences", compared ? DifferencesJson(check.Differences) : JsonNull);
  Put(object, "database_nes2_adds", compared ? DifferencesJson(check.Nes2Adds) : JsonNull);
}

}  // namespace

struct FactsDatabaseLoad {
  DatabaseLoad Load;
};

FactsDatabase::FactsDatabase() = default;
// Defined here, where FactsDatabaseLoad is complete, as the unique_ptr needs to delete it.
FactsDatabase::~FactsDatabase() = default;

std::string StartFactsDatabase(FactsDatabase& database) {
  const std::string programDir = PathDir(ProgramPath());
  if (!DatabaseToLoad(programDir)) return "";
  database.Pending.reset(new FactsDatabaseLoad);
  StartDatabaseLoad(database.Pending->Load, programDir);
  // A load already over is settled now, so that its problem is returned at once; one still running
  // stays in Pending.
  if (!DatabaseLoadFinished(database.Pending->Load)) return "";
  return SettleFactsDatabase(database);
}

bool FactsDatabaseSettled(const FactsDatabase& database) {
  // Also true for a finished load still in Pending, whose Games and Loaded are not set yet.
  return !database.Pending || DatabaseLoadFinished(database.Pending->Load);
}

std::string SettleFactsDatabase(FactsDatabase& database) {
  if (!database.Pending) return "";
  DatabaseLoad& load = database.Pending->Load;
  FinishDatabaseLoad(load);
  const std::string problem = load.Problem;
  database.Loaded = problem.empty();
  if (database.Loaded) database.Games = std::move(load.Loaded);
  // Last, since `load` refers into Pending; the problem was copied out for the same reason.
  database.Pending.reset();
  return problem;
}

PartLengths PartLengthsOf(const ImageInfo& info, int64_t romBytes) {
  const RomSizes declared = RomSizesOf(info);
  // PRG takes its share first and CHR gets what is left: 32768 and 8192 declared in a ROM of 36864
  // bytes give 32768 and 4096. A negative size counts as 0.
  const int64_t prg = std::min(std::max<int64_t>(declared.Prg, 0), romBytes);
  const int64_t chr = std::min(std::max<int64_t>(declared.Chr, 0), romBytes - prg);
  return {prg, chr};
}

void PutCheckedRomFacts(const FactsDatabase& database, const ImageCheck& check, const PartSums& parts,
                        JsonObject& object) {
  PutSums(object, "prg_crc32", "prg_sha1", parts.Prg);
  PutSums(object, "chr_crc32", "chr_sha1", parts.Chr);
  PutSums(object, "rom_crc32", "rom_sha1", check.Whole);
  Put(object, "rom_bytes", JsonNumber(check.Whole.Bytes));
  Put(object, "rom_candidate", JsonString(RomKindWord(check.Rom.Kind)));
  PutVerdict(database, check, object);
}

std::string PutRomFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object) {
  // One buffer kept between calls to reuse its memory, so two threads must not be in here at once.
  static std::vector<uint8_t> rom;
  ImageCheck check;
  rom.clear();
  const std::string unread = CheckAgainstDatabase(info, database.Games, check, &rom);
  // On a failed read `object` stays as it was.
  if (unread.empty()) PutCheckedRomFacts(database, check, PartSumsOf(info, rom), object);
  return unread;
}

bool PutHeaderlessFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object) {
  if (!database.Loaded || !MayBeHeaderless(info, database.Games)) return false;
  ImageCheck check;
  // Every test comes before the first Put, so false leaves `object` untouched.
  if (!CheckAgainstDatabase(info, database.Games, check).empty() || check.Status != StatusHeaderless) return false;
  const DatabaseEntry* entry = check.Entry;
  Put(object, "header", JsonString(HexBytes(Nes2HeaderOf(*entry).data(), 16)));
  PutSums(object, "rom_crc32", "rom_sha1", check.Whole);
  Put(object, "rom_bytes", JsonNumber(check.Whole.Bytes));
  Put(object, "database", JsonString("headerless"));
  Put(object, "database_name", JsonString(entry->Name));
  return true;
}

}  // namespace cartola
