// The database's folders on Windows: cartola in the user's roaming
// application data, then beside the program (the unpacked zip).
#include "platform/program_data.h"

namespace cartola {

std::vector<std::string> DatabaseFolders(const std::string& programDir) {
  std::vector<std::string> folders;
  const std::string appData = EnvironmentValue("APPDATA");
  if (!appData.empty()) folders.push_back(WithSeparator(appData, '\\') + "cartola\\");
  folders.push_back(programDir);
  return folders;
}

}  // namespace cartola
