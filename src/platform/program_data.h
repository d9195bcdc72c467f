// Where the program's own data files are looked for: its manual and the NES
// 2.0 database. The folders, and the install layout they follow, are known
// here alone; the callers add the file's name.
#pragma once

#include <string>
#include <vector>

namespace cartola {

enum class ProgramData { Manual, Database };

// The folders in which `data` is looked for, in order, for a program in
// `programDir` (which ends in a separator); each ends in a separator.
//  Manual: beside the program (a build tree, an unpacked zip), then
//    PREFIX/share/cartola/ for PREFIX/bin/cartola (the install and the
//    package), then PREFIX/share/doc/cartola/ (older installs, last since
//    package managers may leave share/doc out).
//  Database: the user's data folder, cartola/ in $XDG_DATA_HOME (by default
//    ~/.local/share) or, on Windows, in %APPDATA%, left out when there is
//    none; then the installed copy, PREFIX/share/cartola/ (Windows: beside
//    the program).
std::vector<std::string> ProgramDataFolders(ProgramData data, const std::string& programDir);

// The value of environment variable `name`; "" when it is not set.
std::string EnvironmentValue(const char* name);

// For the system parts (posix/, windows/): the install layout's data folder
// from the program's, the Database case, and the separator rule.
extern const char* const InstalledDataFolder;  // "../share/cartola/"
std::vector<std::string> DatabaseFolders(const std::string& programDir);
// `dir` with `separator` added unless it is empty or already ends in one.
std::string WithSeparator(const std::string& dir, char separator);

}  // namespace cartola
