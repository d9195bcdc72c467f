#include "support/posix/run_as_nobody.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace cartola {

namespace fs = std::filesystem;

bool CanRunAsNobody() { return std::system((std::string(AsNobody) + "true 2>/dev/null").c_str()) == 0; }

// The program opens its documentation for reading and writing, so a user
// other than root runs a copy whose documentation that user owns.
std::string ProgramCopyForNobody(const std::string& root) {
  const std::string binary = CARTOLA_BINARY;
  const std::string dir = root + "/program";
  fs::create_directory(dir);
  fs::copy_file(binary, dir + "/cartola");
  fs::copy_file(fs::path(binary).parent_path() / "cartola.txt", dir + "/cartola.txt");
  EXPECT_EQ(0, chown((dir + "/cartola.txt").c_str(), 65534, 65534));
  chmod(dir.c_str(), 0755);
  return dir + "/cartola";
}

}  // namespace cartola
