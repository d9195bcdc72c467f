// The program's data folders: where the manual and the database are looked
// for, in order, from the environment and the program's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_data.h"

namespace cartola {
namespace {

using Folders = std::vector<std::string>;

// Sets the variables of one case ("" unsets) and puts the old values back.
class Environment {
 public:
  // The constructor records the current value of each variable before overwriting it, and the
  // destructor replays that record. A variable that was set but empty is recorded just like an
  // unset one, so it comes back unset.
  explicit Environment(std::vector<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      // The old value is copied into a string at once, because the pointer from getenv may no
      // longer hold once Set changes the environment.
      Saved.push_back({name, old ? old : ""});
      Set(name, value);
    }
  }
  ~Environment() {
    // Values go back in the order they were saved, so a case must list a name once. With a name
    // listed twice, the second record would hold the first test value, and that would be what
    // remains.
    for (const auto& [name, value] : Saved) Set(name, value);
  }

 private:
  static void Set(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    // setenv with an empty text would leave the variable defined but empty, so removing it takes a
    // separate call.
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
#endif
  }
  // Names are kept as bare pointers and must outlive the object; the cases use string literals.
  std::vector<std::pair<const char*, std::string>> Saved;
};

TEST(ProgramData, TheManualBesideTheProgramThenTheInstalledPlaces) {
  const Environment none({{"XDG_DATA_HOME", ""}, {"HOME", ""}, {"APPDATA", ""}});
  // The paths are compared as text, with ".." left unresolved and a separator at the end, so none
  // of these folders has to exist.
  EXPECT_EQ(ProgramDataFolders(ProgramData::Manual, "/opt/x/bin/"),
            (Folders{"/opt/x/bin/", "/opt/x/bin/../share/cartola/", "/opt/x/bin/../share/doc/cartola/"}));
}

TEST(ProgramData, TheDatabaseInTheUsersFolderThenTheInstalledCopy) {
  struct Case {
    const char* What;
    std::vector<std::pair<const char*, std::string>> Values;
    Folders Expected;
  };
#ifdef _WIN32
  const std::string dir = "C:\\Cartola\\";
  const Case cases[] = {
      {"APPDATA", {{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"}}, {"C:\\Users\\u\\AppData\\Roaming\\cartola\\", dir}},
      {"APPDATA with a separator", {{"APPDATA", "D:\\data\\"}}, {"D:\\data\\cartola\\", dir}},
      {"no APPDATA", {{"APPDATA", ""}}, {dir}},
  };
#else
  const std::string dir = "/usr/bin/";
  const std::string installed = "/usr/bin/../share/cartola/";
  // Each case sets both variables, so nothing from the tester's own environment leaks in. With
  // neither set, the installed folder is the whole list.
  const Case cases[] = {
      {"XDG_DATA_HOME wins over HOME",
       {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}},
       {"/x/data/cartola/", installed}},
      {"XDG_DATA_HOME with a slash", {{"XDG_DATA_HOME", "/x/data/"}, {"HOME", ""}}, {"/x/data/cartola/", installed}},
      {"HOME alone: ~/.local/share",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
       {"/home/u/.local/share/cartola/", installed}},
      {"neither", {{"XDG_DATA_HOME", ""}, {"HOME", ""}}, {installed}},
  };
#endif
  for (const Case& c : cases) {
    // Built inside the loop, so one case's variables are restored before the next case sets its
    // own.
    const Environment environment(c.Values);
    EXPECT_EQ(ProgramDataFolders(ProgramData::Database, dir), c.Expected) << c.What;
  }
}

}  // namespace
}  // namespace cartola
