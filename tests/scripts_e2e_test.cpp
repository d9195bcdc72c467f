// The built program as a script runs it: the exit code of every kind of
// outcome, the error line on standard error when the output is not a
// terminal, UTF-8 names on the screen, and list files that are text.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_files.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

// The path comes from the build. The manual, cartola.txt, must lie in the same folder, since the
// corrupt manual test reads it from there.
const std::string Binary = CARTOLA_BINARY;

using Outcome = ProgramOutcome;

// Runs `program` in `dir` with standard input empty and both output streams
// going to files.
Outcome RunProgram(const std::string& dir, const std::vector<std::string>& arguments,
                   const std::string& program = Binary) {
  // The qualified name is needed: a plain RunProgram would find this function and hide the shared
  // helper, which takes the directory first and the program second.
  return cartola::RunProgram(dir, program, arguments);
}

// The flag before the title is set only for a title that is not empty, so Image() makes a file
// without one.
Bytes Image(const std::string& title = "") { return MakeInes({2, 1, 0x01, 0, !title.empty(), title, 0}); }

class Scripts : public ::testing::Test {
 protected:
  // text.nes has the extension of an image but holds 40 letters, so it passes a look at names and
  // fails a look at content. The "empty" folder serves the run that finds no image.
  void SetUp() override {
    fs::create_directories(Work + "/empty");
    WriteFileBytes(Work + "/game.nes", Image());
    WriteFileBytes(Work + "/text.nes", Bytes(40, 'x'));
  }
  TempDir Dir;
  // Dir must stay declared above Work, because members are initialised in that order and Work is
  // built from Dir.Path.
  std::string Work = Dir.Path + "/work";
};

// Errors has to match standard error completely, so an empty text demands silence there. Shows
// only has to occur somewhere in standard output.
struct ExitCase {
  std::vector<std::string> Arguments;
  int ExitCode;
  std::string Errors;   // all of standard error
  std::string Shows;    // a text of standard output
  std::string In = "";  // a subdirectory to run in
};

TEST_F(Scripts, ExitCodesAndTheErrorLine) {
  const std::string usage = "Cartola Usage Screen";
  const std::string usageLine = "cartola: usage: cartola [tool] [filename] [header filename]\n";
  const std::string manyFiles = " (use cartola i for many files)\n";
  // Exit code 0 is success, 1 a file that could not be used, 2 a wrong command line. When the
  // first of several names is no tool, the second is the one viewed: text.nes and the absent a.nes
  // and b.nes are only reported as ignored, and the run still succeeds. The cases share one
  // folder, so files written by earlier ones are present for later ones. A control byte is shown
  // as "?" on both streams, whereas a character the screen cannot show is replaced there but kept
  // whole on standard error.
  const ExitCase cases[] = {
      {{}, 0, "", usage},
      {{"--help"}, 0, "", usage},
      {{"-h"}, 0, "", usage},
      {{"--version"}, 0, "", std::string("cartola ") + CARTOLA_VERSION},
      {{"game.nes"}, 0, "", "View Cartola Information"},
      {{"text.nes", "game.nes"},
       0,
       "cartola: only game.nes is viewed; text.nes is ignored" + manyFiles,
       "Filename            game.nes"},
      {{"text.nes", "game.nes", "a.nes", "b.nes"},
       0,
       "cartola: only game.nes is viewed; text.nes, a.nes and b.nes are ignored" + manyFiles,
       "Filename            game.nes"},
      {{"w", "game.nes"}, 0, "", "Filename            game.nes"},
      {{"e", "game.nes"}, 0, "", "Image NOT saved."},
      {{"l", "list.txt"}, 0, "", "List complete. Added 1 image to list."},
      {{"L:S", "r\xC3\xA9sum\xC3\xA9.txt"}, 0, "", "List text file      r\xC3\xA9sum\xC3\xA9.txt"},
      {{"l", "list.txt"}, 0, "", "No Nintendo images found!", "empty"},
      {{"-V"}, 2, usageLine, usage},
      {{"--verbose", "game.nes"}, 2, usageLine, usage},
      {{"x"}, 2, "cartola: unknown tool: x\n" + usageLine, usage},
      {{"w"}, 2, usageLine, usage},
      {{"q", "game.nes"}, 2, "cartola: unknown tool: q\n" + usageLine, usage},
      {{"\x1b", "game.nes"}, 2, "cartola: unknown tool: ?\n" + usageLine, usage},
      {{"o", "game.nes"}, 2, usageLine, usage},
      {{"missing.nes"}, 1, "cartola: File not found: missing.nes\n", "File not found: missing.nes"},
      {{"game.nes", "missing.nes"},
       1,
       "cartola: File not found: missing.nes\ncartola: only missing.nes is viewed; game.nes is ignored" + manyFiles,
       "File not found: missing.nes"},
      {{"w", "text.nes"}, 1, "cartola: Not a Nintendo image file: text.nes\n", "Error!"},
      {{"c", "text.nes"}, 1, "cartola: Not an iNES or FFE image file: text.nes\n", "Error!"},
      {{"j", "game.nes"}, 1, "cartola: Not a Pasofami image file: game.nes\n", "Error!"},
      {{"o", "game.nes", "text.nes"}, 1, "cartola: Invalid iNES header file!\n", "Error!"},
      {{"l", "nodir/list.txt"}, 1, "cartola: Cannot write list file: nodir/list.txt\n", "Error!"},
      {{"w", "pok\xC3\xA9mon \xE3\x83\x9D.nes"},
       1,
       "cartola: File not found: pok\xC3\xA9mon \xE3\x83\x9D.nes\n",
       "File not found: pok\xC3\xA9mon ?.nes"},
      {{"w", "\x1b[31mred"}, 1, "cartola: File not found: ?[31mred.nes\n", "File not found: ?[31mred.nes"},
  };
  for (const ExitCase& c : cases) {
    // Only a label for failure messages, made from the first two arguments at most.
    const std::string described =
        c.Arguments.empty() ? "(none)" : c.Arguments[0] + " " + (c.Arguments.size() > 1 ? c.Arguments[1] : "");
    SCOPED_TRACE(described + " " + c.In);
    const Outcome outcome = RunProgram(c.In.empty() ? Work : Work + "/" + c.In, c.Arguments);
    EXPECT_EQ(outcome.ExitCode, c.ExitCode);
    EXPECT_EQ(outcome.Errors, c.Errors);
    EXPECT_NE(outcome.Output.find(c.Shows), std::string::npos) << outcome.Output;
  }
}

TEST_F(Scripts, AMissingOrCorruptManualFails) {
  // The copy gets a folder of its own, with no manual beside it or under ../share, but keeps its
  // file name, including any extension the system needs to run it.
  const std::string program = Dir.Path + "/alone/" + fs::path(Binary).filename().string();
  fs::create_directories(Dir.Path + "/alone");
  fs::copy_file(Binary, program);
  // The box's line, then every place looked in, from the program's real
  // directory (the same in all three).
  const std::regex places(
      "cartola: Cartola cannot find the documentation\\. Make sure it is in the same directory as "
      "CARTOLA\\.EXE at all times\\.\n"
      "cartola: looked for the manual at (.*alone[/\\\\])cartola\\.txt, \\1\\.\\./share/cartola/cartola\\.txt "
      "and \\1\\.\\./share/doc/cartola/cartola\\.txt\n");
  // The facts tool, which draws no screen, says the same and writes no line.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"game.nes"}, {"i", "game.nes"}}) {
    const Outcome refused = RunProgram(Work, arguments, program);
    EXPECT_EQ(refused.ExitCode, 1) << arguments[0];
    // regex_match must cover all of standard error, so one extra line fails the test. The leading
    // ".*" accepts whatever real path leads to the "alone" folder, which may be spelled
    // differently from Dir.Path.
    EXPECT_TRUE(std::regex_match(refused.Errors, places)) << refused.Errors;
    // The other run draws its error box on standard output, so only this one is held to silence.
    if (arguments[0] == "i") {
      EXPECT_EQ(refused.Output, "");
    }
  }

  Bytes manual = ReadFileBytes((fs::path(Binary).parent_path() / "cartola.txt").string());
  // One byte added to the genuine manual is enough to have it refused, even though all of the
  // original text is still there.
  manual.push_back('x');
  WriteFileBytes(Dir.Path + "/alone/cartola.txt", manual);
  const Outcome outcome = RunProgram(Work, {"game.nes"}, program);
  EXPECT_EQ(outcome.ExitCode, 1);
  // Position 0 means that the message comes first; what follows it is left open.
  EXPECT_EQ(outcome.Errors.find("cartola: The Cartola documentation is corrupt."), 0u) << outcome.Errors;
}

TEST_F(Scripts, TheInformationTableShowsAUtf8Name) {
  WriteFileBytes(Work + "/pok\xC3\xA9mon \xCE\xA3 \xE3\x83\x9D.nes", Image("Pocket"));
  const Outcome outcome = RunProgram(Work, {"pok\xC3\xA9mon \xCE\xA3 \xE3\x83\x9D.nes"});
  EXPECT_EQ(outcome.ExitCode, 0);
  // The size is that of the file: 16 bytes of header, 2 × 16384 and 8192 of ROM data, and 128 for
  // the title make 41104. The last letter of the name takes three bytes in UTF-8 but becomes a
  // single "?", while the accented and the Greek letter come through unchanged.
  EXPECT_NE(outcome.Output.find("Filename            pok\xC3\xA9mon \xCE\xA3 ?.nes (41104 bytes)"), std::string::npos)
      << outcome.Output;
}

}  // namespace

}  // namespace cartola
