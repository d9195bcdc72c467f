// Where the NES 2.0 database is looked for. It is not shipped: the user puts
// it in their data folder, or names it; an installation may hold a copy.
#include <cstdlib>

#include "image/nes_database.h"
#include "image/paths.h"

namespace cartola {

namespace {

constexpr const char* DatabaseName = "nes20db.xml";

// An unset variable and an empty one both give "", so callers treat them alike. The copy also
// outlives later changes to the environment.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

// An empty path stays empty, since adding a separator would turn it into the root directory.
std::string WithSeparator(const std::string& dir) {
  if (dir.empty() || dir.back() == '/' || dir.back() == '\\') return dir;
  return dir + Separator;
}

}  // namespace

// A path in CARTOLA_DATABASE replaces the usual places rather than going before them. Otherwise
// the user's folder comes first and the installation's last, and that last place is added
// unconditionally, so the list is not empty. programDir is joined as it stands and must end in a
// separator unless it is empty.
std::vector<std::string> DatabasePlaces(const std::string& programDir) {
  const std::string named = Environment("CARTOLA_DATABASE");
  if (!named.empty()) return {named};
#ifdef _WIN32
  std::vector<std::string> places;
  const std::string appData = Environment("APPDATA");
  if (!appData.empty()) places.push_back(WithSeparator(appData) + "cartola\\" + DatabaseName);
  places.push_back(programDir + DatabaseName);
  return places;
#else
  std::string data = Environment("XDG_DATA_HOME");
  // With HOME=/home/u and no XDG_DATA_HOME, this leads to
  // /home/u/.local/share/cartola/nes20db.xml; with neither set, the user's place is left out.
  if (data.empty() && !Environment("HOME").empty()) data = WithSeparator(Environment("HOME")) + ".local/share";
  std::vector<std::string> places;
  if (!data.empty()) places.push_back(WithSeparator(data) + "cartola/" + DatabaseName);
  places.push_back(programDir + "../share/cartola/" + DatabaseName);
  return places;
#endif
}

bool DatabaseToLoad(const std::string& programDir) {
  // A named database counts even when its file does not exist, so that FindDatabase can report the
  // bad name instead of the setting being passed over.
  if (!Environment("CARTOLA_DATABASE").empty()) return true;
  for (const std::string& place : DatabasePlaces(programDir))
    if (FileExists(place)) return true;
  return false;
}

// Returns "" and sets `path` when found; otherwise returns the message, its lines parted by "\r",
// and leaves `path` alone.
std::string FindDatabase(const std::string& programDir, std::string& path) {
  const std::vector<std::string> places = DatabasePlaces(programDir);
  if (!Environment("CARTOLA_DATABASE").empty()) {
    if (!FileExists(places[0])) return "Cannot read the NES 2.0 database named by CARTOLA_DATABASE:\r" + places[0];
    path = places[0];
    return "";
  }
  for (const std::string& place : places)
    if (FileExists(place)) {
      path = place;
      return "";
    }
  std::string message = "The NES 2.0 database (nes20db.xml) was not found. Looked for:";
  for (const std::string& place : places) message += "\r" + place;
  return message;
}

// `path` is set only when there is no problem, so loading must wait for that test; when nothing is
// found, `database` is untouched.
std::string FindAndLoadDatabase(const std::string& programDir, Database& database) {
  std::string path;
  const std::string problem = FindDatabase(programDir, path);
  return problem.empty() ? LoadDatabase(path, database) : problem;
}

}  // namespace cartola
