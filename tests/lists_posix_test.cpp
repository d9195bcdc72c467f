// The directory search and the image list over what only POSIX has: names
// that differ only by case, symbolic links and FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "support/in_process.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SearchAll() {
  std::vector<std::string> names;
  DirectorySearch search;
  std::string name;
  for (bool found = FindFirstFile(search, name); found; found = FindNextFile(search, name)) names.push_back(name);
  return names;
}

TEST(DirectorySearchTest, PlainFilesAndLinksToThemInByteOrder) {
  TempDir dir;
  for (const char* name : {"b.nes", "B.nes", "a", "z.nes", "\xC3\xA9.nes", ".hidden.nes", "~tilde"})
    WriteFileBytes(name, Bytes(20, 'x'));
  fs::create_directory("dir.nes");
  fs::create_symlink("b.nes", "link.nes");
  fs::create_symlink("missing.nes", "dangling.nes");
  fs::create_symlink("dir.nes", "dirlink.nes");
  fs::create_symlink("loop.nes", "loop.nes");
  mkfifo("fifo.nes", 0644);

  EXPECT_EQ(SearchAll(),
            (std::vector<std::string>{"B.nes", "a", "b.nes", "link.nes", "z.nes", "~tilde", "\xC3\xA9.nes"}));
}

// A link to an image is listed under its own name, as the image it points at.
TEST(ListsTest, ALinkToAnImageIsListedLikeTheImage) {
  TempDir dir;
  WriteFileBytes("noext.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  fs::create_symlink("noext.nes", "linked.nes");

  RunToolToEnd({"L", "list.txt"}, "", RunNamedTool);

  const std::string plainRow = "|                        |  16kb |   8kb |  #0 | Hor |  No |  No ";
  const std::vector<std::string> lines = CrLfLines("list.txt");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], " linked.nes   " + plainRow);
  EXPECT_EQ(lines[4], " noext.nes    " + plainRow);
}

}  // namespace

}  // namespace cartola
