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

// Runs the start-up once per command line. The end arrives as a ProgramStop exception, and the
// screen is read after it was caught.
TEST_F(StartUp, CommandLinesAndTheirExitCodes) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    // Text that must appear somewhere on the screen left behind.
    std::string Caption;
    int Exit;
  };
  const std::string usage = "Cartola Usage Screen";
  const std::string view = "View Cartola Information";
  // The usage screen serves two ends: asked for, it exits with ExitDone, after a wrong command
  // line with ExitWrongCommandLine. A lone "x" counts as a tool, while "GAME" counts as a file. A
  // leading dash is refused in first place, but behind tool w it is part of a file name, so
  // "-game.nes" fails as a missing file.
  const std::vector<Case> cases = {
      {"no argument", {}, usage, ExitDone},
      {"--help alone", {"--help"}, usage, ExitDone},
      {"-h alone", {"-h"}, usage, ExitDone},
      {"unknown tool alone", {"x"}, usage, ExitWrongCommandLine},
      {"tool w without a file", {"w"}, usage, ExitWrongCommandLine},
      {"unknown tool with a file", {"q", "game.nes"}, usage, ExitWrongCommandLine},
      {"empty tool with a file", {"", "game.nes"}, usage, ExitWrongCommandLine},
      {"unknown option", {"-V"}, usage, ExitWrongCommandLine},
      {"lone dash", {"-"}, usage, ExitWrongCommandLine},
      {"--help with a value", {"--help=x"}, usage, ExitWrongCommandLine},
      {"option-like tool with a file", {"-w", "game.nes"}, usage, ExitWrongCommandLine},
      {"short form", {"game.nes"}, view, ExitDone},
      {"short form without extension", {"GAME"}, view, ExitDone},
      {"tool w", {"w", "game.nes"}, view, ExitDone},
      {"tool W", {"W", "game.nes"}, view, ExitDone},
      {"--help followed by a file", {"--help", "game.nes"}, view, ExitDone},
      {"tool w with a missing dash-named file", {"w", "-game.nes"}, "Error!", ExitFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteFileBytes("game.nes", MakeInes({1, 0, 0, 0, false, "", 0}));
    StartInProcess(c.Arguments);
    // Stays -1 if RunCartola returns without a stop, so such a run is not mistaken for a good end.
    int exitCode = -1;
    try {
      RunCartola();
    } catch (const ProgramStop& stop) {
      exitCode = stop.ExitCode;
    }
    EXPECT_EQ(exitCode, c.Exit);
    EXPECT_NE(ScreenAsPlainText().find(c.Caption), std::string::npos) << Row(2);
    if (c.Caption == view) {
      // One PRG page and the header: 16384 + 16 = 16400 bytes. The name is the one on disk, also
      // when "GAME" was typed.
      EXPECT_NE(Row(4).find("game.nes (16400 bytes)"), std::string::npos) << Row(4);
    }
  }
}

// Asks the two functions directly, with no screen or files, so no fixture is needed.
TEST(StartUpWords, HelpAndVersionOnlyAsTheOnlyArgument) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    bool Help, Version;
  };
  // Case counts, so --HELP is no request, and -v is not short for --version. With a second
  // argument the words lose their meaning, which lets "--help game.nes" above show the file.
  const Case cases[] = {
      {"--help", {"--help"}, true, false},
      {"-h", {"-h"}, true, false},
      {"--version", {"--version"}, false, true},
      {"upper case --HELP", {"--HELP"}, false, false},
      {"-v", {"-v"}, false, false},
      {"--version and more", {"--version", "x"}, false, false},
      {"-h and more", {"-h", "x"}, false, false},
      {"no argument", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(AsksForHelp(c.Arguments), c.Help);
    EXPECT_EQ(AsksForVersion(c.Arguments), c.Version);
  }
}

}  // namespace

}  // namespace cartola
