// The database's folders on POSIX systems: the user's XDG data folder, then
// the install tree's.
#include "platform/program_data.h"

namespace cartola {

std::vector<std::string> DatabaseFolders(const std::string& programDir) {
  std::string data = EnvironmentValue("XDG_DATA_HOME");
  const std::string home = EnvironmentValue("HOME");
  if (data.empty() && !home.empty()) data = WithSeparator(home, '/') + ".local/share";
  std::vector<std::string> folders;
  if (!data.empty()) folders.push_back(WithSeparator(data, '/') + "cartola/");
  folders.push_back(programDir + InstalledDataFolder);
  return folders;
}

}  // namespace cartola
