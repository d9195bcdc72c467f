// The database tools' stand-in for a build without pugixml and zlib.
#include "platform/standard_streams.h"
#include "screen/dialogs.h"
#include "tools/database/rom_facts.h"
#include "tools/tools.h"

namespace cartola {

namespace {

constexpr const char* Absent = "This build of Cartola has no NES 2.0 database tools.";

}  // namespace

void RunCheckImage(const std::string&) { ErrorBox(Absent); }
void RunCheckDirectory(const std::string&, const std::string&) { ErrorBox(Absent); }
void RunRepairDirectory(const std::string&, const std::string&) { ErrorBox(Absent); }
void RunRepairDirectoryInesOne(const std::string&, const std::string&) { ErrorBox(Absent); }

// The facts tool without checksums: its lines have no ROM members.
struct FactsDatabaseLoad {};
FactsDatabase::FactsDatabase() = default;
FactsDatabase::~FactsDatabase() = default;
std::string StartFactsDatabase(FactsDatabase&) { return ""; }
bool FactsDatabaseSettled(const FactsDatabase&) { return true; }
std::string SettleFactsDatabase(FactsDatabase&) { return ""; }
bool PutHeaderlessFacts(const ImageInfo&, const FactsDatabase&, JsonObject&) { return false; }

// Each line written as it comes: there is nothing to sum.
struct FactsLinesState {};
FactsLines::FactsLines(FactsDatabase&) : State(new FactsLinesState) {}
FactsLines::~FactsLines() = default;
void AddFactsLine(FactsLines&, std::string line, std::string error) {
  if (!StandardStreamFailure().empty()) return;  // nowhere to go
  if (!error.empty()) WriteStandardErrorLine(error);
  WriteStandardOutput(line);
}
void AddImageFacts(FactsLines& lines, const ImageInfo&, JsonObject object, std::string, std::string) {
  AddFactsLine(lines, Line(object), "");
}
bool FinishFactsLines(FactsLines&) { return true; }
const FactsDatabase& ReadyFactsDatabase(FactsLines&) {
  static const FactsDatabase none;
  return none;
}

}  // namespace cartola
