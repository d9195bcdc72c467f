// The program's data folders: the install layout shared by every system; the
// user's folder and the database's order come from the system part.
#include "platform/program_data.h"

#include <cstdlib>

namespace cartola {

const char* const InstalledDataFolder = "../share/cartola/";

namespace {

constexpr const char* InstalledDocumentationFolder = "../share/doc/cartola/";

}  // namespace

std::vector<std::string> ProgramDataFolders(ProgramData data, const std::string& programDir) {
  if (data == ProgramData::Database) return DatabaseFolders(programDir);
  return {programDir, programDir + InstalledDataFolder, programDir + InstalledDocumentationFolder};
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WithSeparator(const std::string& dir, char separator) {
  if (dir.empty() || dir.back() == '/' || dir.back() == '\\') return dir;
  return dir + separator;
}

}  // namespace cartola
