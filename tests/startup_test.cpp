// The whole start-up in-process: the documentation check passes, the command
// line picks the usage screen or the view, and the additions --help and -h;
// the exit code of each.
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "platform/console.h"
#include "platform/stop.h"
#include "shell/documentation.h"
#include "shell/startup.h"
#include "support/in_process.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// The program looks for cartola.txt beside itself; the build puts a copy
// beside the suites.
class StartUp : public ::testing::Test {};

TEST_F(StartUp, CommandLinesAndTheirExitCodes) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Caption;
    int Exit;
  };
  const std::string usage = "Cartola Usage Screen";
  const std::string view = "View Cartola Information";
  const std::vector<Case> cases = {
      {{}, usage, ExitDone},
      {{"--help"}, usage, ExitDone},
      {{"-h"}, usage, ExitDone},
      {{"x"}, usage, ExitWrongCommandLine},
      {{"w"}, usage, ExitWrongCommandLine},
      {{"q", "game.nes"}, usage, ExitWrongCommandLine},
      {{"", "game.nes"}, usage, ExitWrongCommandLine},
      {{"-V"}, usage, ExitWrongCommandLine},
      {{"-"}, usage, ExitWrongCommandLine},
      {{"--help=x"}, usage, ExitWrongCommandLine},
      {{"-w", "game.nes"}, usage, ExitWrongCommandLine},
      {{"game.nes"}, view, ExitDone},
      {{"GAME"}, view, ExitDone},
      {{"w", "game.nes"}, view, ExitDone},
      {{"W", "game.nes"}, view, ExitDone},
      {{"--help", "game.nes"}, view, ExitDone},
      {{"w", "-game.nes"}, "Error!", ExitFailed},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("game.nes", MakeInes({1, 0, 0, 0, false, "", 0}));
    std::string described = c.Arguments.empty() ? "(none)" : c.Arguments[0];
    StartInProcess(c.Arguments);
    int exitCode = -1;
    try {
      RunCartola();
    } catch (const ProgramStop& stop) {
      exitCode = stop.ExitCode;
    }
    EXPECT_EQ(exitCode, c.Exit) << described;
    EXPECT_NE(ScreenAsPlainText().find(c.Caption), std::string::npos) << described << ": " << Row(2);
    if (c.Caption == view) {
      EXPECT_NE(Row(4).find("game.nes (16400 bytes)"), std::string::npos) << Row(4);
    }
  }
}

TEST(StartUpWords, HelpAndVersionOnlyAsTheOnlyArgument) {
  struct Case {
    std::vector<std::string> Arguments;
    bool Help, Version;
  };
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      {{"--HELP"}, false, false},
      {{"-v"}, false, false},
      {{"--version", "x"}, false, false},
      {{"-h", "x"}, false, false},
      {{}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsksForHelp(c.Arguments), c.Help) << c.Arguments.size();
    EXPECT_EQ(AsksForVersion(c.Arguments), c.Version) << c.Arguments.size();
  }
}

}  // namespace

}  // namespace cartola
