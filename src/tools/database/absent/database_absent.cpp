// The database tools' stand-in for a build without pugixml and zlib.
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
std::string LoadFactsDatabase(FactsDatabase&) { return ""; }
bool PutRomFacts(const ImageInfo&, const FactsDatabase&, JsonObject&) { return true; }
bool PutHeaderlessFacts(const ImageInfo&, const FactsDatabase&, JsonObject&) { return false; }

}  // namespace cartola
