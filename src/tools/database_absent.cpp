// The database tools' stand-in for a build without pugixml and zlib.
#include "screen/dialogs.h"
#include "platform/standard_streams.h"
#include "tools/facts_lines.h"
#include "tools/rom_facts.h"
#include "tools/tools.h"

namespace cartola {

namespace {

constexpr const char* Absent = "This build of Cartola has no NES 2.0 database tools.";

}  // namespace

void RunCheckImage(const std::string&) { ErrorBox(Absent); }
void RunCheckDirectory(const std::string&) { ErrorBox(Absent); }
void RunRepairDirectory(const std::string&) { ErrorBox(Absent); }

// The facts tool without checksums: its lines have no ROM members.
std::string LoadFactsDatabase(FactsDatabase&) { return ""; }

// Each line written as it comes: there is nothing to sum.
struct FactsLinesState {};
FactsLines::FactsLines() : State(new FactsLinesState) {}
FactsLines::~FactsLines() = default;
void AddFactsLine(FactsLines&, std::string line, std::string error) {
  if (!error.empty()) WriteStandardErrorLine(error);
  WriteStandardOutput(line);
}
void AddImageFacts(FactsLines&, const ImageInfo&, const FactsDatabase&, JsonObject object, std::string, std::string) {
  WriteStandardOutput(Line(object));
}
bool FinishFactsLines(FactsLines&) { return true; }

}  // namespace cartola
