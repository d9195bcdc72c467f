// Where the NES 2.0 database is looked for. It is not shipped: the user puts
// it in their data folder, or names it; an installation may hold a copy.
#include "database/nes_database.h"
#include "image/paths.h"
#include "platform/program_data.h"

namespace cartola {

namespace {

constexpr const char* DatabaseName = "nes20db.xml";

// The places of one search, with CARTOLA_DATABASE read once for all of it.
struct DatabaseSearch {
  bool Named = false;  // CARTOLA_DATABASE is set: its file is the one place
  std::vector<std::string> Places;
};

DatabaseSearch SearchFrom(const std::string& programDir) {
  const std::string named = EnvironmentValue("CARTOLA_DATABASE");
  if (!named.empty()) return {true, {named}};
  DatabaseSearch search;
  for (const std::string& folder : ProgramDataFolders(ProgramData::Database, programDir))
    search.Places.push_back(folder + DatabaseName);
  return search;
}

}  // namespace

std::vector<std::string> DatabasePlaces(const std::string& programDir) { return SearchFrom(programDir).Places; }

bool DatabaseToLoad(const std::string& programDir) {
  const DatabaseSearch search = SearchFrom(programDir);
  if (search.Named) return true;
  for (const std::string& place : search.Places)
    if (FileExists(place)) return true;
  return false;
}

std::string FindDatabase(const std::string& programDir, std::string& path) {
  const DatabaseSearch search = SearchFrom(programDir);
  if (search.Named) {
    const std::string& named = search.Places[0];
    if (!FileExists(named)) return "Cannot read the NES 2.0 database named by CARTOLA_DATABASE:\r" + named;
    path = named;
    return "";
  }
  for (const std::string& place : search.Places)
    if (FileExists(place)) {
      path = place;
      return "";
    }
  std::string message = "The NES 2.0 database (nes20db.xml) was not found. Looked for:";
  for (const std::string& place : search.Places) message += "\r" + place;
  return message;
}

std::string FindAndLoadDatabase(const std::string& programDir, Database& database) {
  std::string path;
  const std::string problem = FindDatabase(programDir, path);
  return problem.empty() ? LoadDatabase(path, database) : problem;
}

}  // namespace cartola
