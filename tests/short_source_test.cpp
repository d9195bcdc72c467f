// Convert, split and join of a source that holds less than its header (or
// its page counts) declares: refused by name, and no target left behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/image_checks.h"
#include "support/in_process.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

// Runs each row of one case table through the same steps: write the files into a new TempDir, note
// the directory's entries, run the tool to its end, then look at the screen and the directory
// again. The entry list has to be taken after the files are written and before the tool runs,
// since it is the baseline for the check that no target appeared. Prm gives the join cases a
// parameter file, so that what is short there is the .prg or the .chr.
Bytes Prm() {
  const std::string text = "H" + std::string(32, ' ') + "\r\n1234567890123456789012345678901234\r\n\x1a";
  return Bytes(text.begin(), text.end());
}

struct ShortCase {
  const char* What;
  std::vector<std::pair<std::string, Bytes>> Files;
  std::vector<std::string> Arguments;
  const char* ShortFile;
};

TEST(ShortSource, IsRefusedAndLeavesNoTarget) {
  // The header's fifth byte declares 255 program pages of 16384 bytes, 4177920 in all, and only
  // 1024 bytes follow it.
  const Bytes claims255 = Concat({0x4E, 0x45, 0x53, 0x1A, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, PatternBytes(1024, 1));
  Bytes ffe(512, 0);
  ffe[8] = 0xAA;
  ffe[9] = 0xBB;
  // 2 pages by the loader's count (the header is counted), 100 bytes fewer.
  const Bytes shortFfe = Concat(ffe, PatternBytes(2 * 16384 - 100, 2));
  const ShortCase cases[] = {
      {"convert iNES to FFE", {{"game.nes", claims255}}, {"c", "game.nes"}, "game.nes"},
      {"split an iNES image", {{"game.nes", claims255}}, {"s", "game.nes"}, "game.nes"},
      {"split an FFE image", {{"game.ffe", shortFfe}}, {"s", "game.ffe"}, "game.ffe"},
      {"join a .prg of 10,000 bytes",
       {{"game.prm", Prm()}, {"game.prg", PatternBytes(10000, 3)}},
       {"j", "game"},
       "game.prg"},
      {"join a .chr of 100 bytes",
       {{"game.prm", Prm()}, {"game.prg", PatternBytes(16384, 3)}, {"game.chr", PatternBytes(100, 4)}},
       {"j", "game"},
       "game.chr"},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    for (const auto& [name, bytes] : c.Files) WriteFileBytes(name, bytes);
    const std::vector<std::string> before = DirectoryEntries();

    const ToolEnd end = RunToolToEnd(c.Arguments, "", RunNamedTool);

    EXPECT_TRUE(end.Stopped);
    EXPECT_TRUE(ScreenShows(std::string("Source file is shorter than its header: ") + c.ShortFile));
    EXPECT_EQ(DirectoryEntries(), before);
    // The entry list compares names only, so the contents of the sources are checked separately.
    for (const auto& [name, bytes] : c.Files) EXPECT_EQ(ReadFileBytes(name), bytes) << name;
  }
}

}  // namespace

}  // namespace cartola
