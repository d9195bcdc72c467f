// Tool c in-process where only POSIX can set the scene: a name with
// backslashes in it, names that differ by case and a disk that fills up
// during the copy.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/stop.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

ToolEnd RunConvertWith(const std::string& file, const std::string& keys = "") {
  return RunToolToEnd({"c", file}, keys, RunNamedTool);
}

// The answer " No" to the question after FFE to iNES: focus to " No", Enter.
std::string AnswerNo() { return keys::Right + keys::Enter; }

class ConvertTest : public ::testing::Test {
 protected:
  TempDir Dir;
};

// Backslashes are no separators here: the whole name is one file's.
TEST_F(ConvertTest, ABackslashNameKeepsItsStoredBaseName) {
  WriteFileBytes("C:\\ROMS\\GAME.NES", MakeInes({1, 1, 0, 0, false, "", 0}));
  RunConvertWith("C:\\ROMS\\GAME.NES");
  EXPECT_TRUE(PathExists("C:\\ROMS\\GAME.ffe"));
  EXPECT_TRUE(ScreenShows("FFE target file     C:\\ROMS\\GAME.ffe"));
}

// A name found without regard to case gives the target the stored base name.
TEST_F(ConvertTest, TheTargetTakesTheStoredCaseOfTheSource) {
  fs::create_directories("Roms");
  WriteFileBytes("Roms/Dr. Mario (USA).nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  RunConvertWith("ROMS/DR. MARIO (USA).NES");
  EXPECT_TRUE(PathExists("Roms/Dr. Mario (USA).ffe"));
  EXPECT_TRUE(ScreenShows("FFE target file     Roms/Dr. Mario (USA).ffe"));
}

TEST_F(ConvertTest, ReplacesAnExistingTargetWithoutAsking) {
  WriteFileBytes("game.ffe", Bytes(100000, 0x55));
  WriteFileBytes("game.nes", MakeInes({1, 0, 0, 0, false, "", 0}));

  RunConvertWith("game.nes");

  EXPECT_EQ(ReadFileBytes("game.ffe").size(), 512u + 16384u);

  // A target that matches without regard to case is the one replaced.
  TempDir own;
  WriteFileBytes("GAME.FFE", Bytes(100, 0x55));
  WriteFileBytes("Game.nes", MakeInes({1, 0, 0, 0, false, "", 0}));
  RunConvertWith("game.nes");
  EXPECT_TRUE(ScreenShows("FFE target file     GAME.FFE"));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"GAME.FFE", "Game.nes"}));
  EXPECT_EQ(ReadFileBytes("GAME.FFE").size(), 512u + 16384u);
}

// A disk that fills up in the middle of a block: the write stores only part
// of it. A file-size limit makes the system do exactly that.
TEST_F(ConvertTest, FfeToInesCopyCutShortByAFullDiskLeavesNoFile) {
  const Bytes source = MakeFfe(3 * 16384);
  WriteFileBytes("game.ffe", source);
  const size_t room = 16 + 16384 + 1000;

  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = room;
  setrlimit(RLIMIT_FSIZE, &limited);
  ToolEnd end = RunConvertWith("game.ffe", AnswerNo());
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(end.Stopped);
  EXPECT_EQ(end.ExitCode, ExitFailed);
  EXPECT_NE(Row(2).find("Cannot write target file: game.nes"), std::string::npos) << Row(2);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"game.ffe"});
  EXPECT_EQ(ReadFileBytes("game.ffe"), source);
}

}  // namespace

}  // namespace cartola
