// The built program as a script runs it: the exit code of every kind of
// outcome, the error line on standard error when the output is not a
// terminal, UTF-8 names on the screen, and list files that are text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

const std::string Binary = CARTOLA_BINARY;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Outcome {
  int ExitCode = -1;
  std::string Output;  // standard output
  std::string Errors;  // standard error
};

// Runs `program` in `dir` with standard input empty and both output streams
// going to files.
Outcome RunProgram(const std::string& dir, const std::vector<std::string>& arguments,
            const std::string& program = Binary) {
  std::string command = "cd " + ShellQuote(dir) + " && " + ShellQuote(program);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  command += " </dev/null >" + ShellQuote(dir + "/../out") + " 2>" + ShellQuote(dir + "/../err");
  const int status = std::system(command.c_str());
  Outcome outcome;
  outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.Output = Text(ReadFileBytes(dir + "/../out"));
  outcome.Errors = Text(ReadFileBytes(dir + "/../err"));
  return outcome;
}

Bytes Image(const std::string& title = "") {
  return MakeInes({2, 1, 0x01, 0, !title.empty(), title, 0});
}

class Scripts : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Work + "/empty");
    WriteFileBytes(Work + "/game.nes", Image());
    WriteFileBytes(Work + "/text.nes", Bytes(40, 'x'));
  }
  TempDir Dir;
  std::string Work = Dir.Path + "/work";
};

struct ExitCase {
  std::vector<std::string> Arguments;
  int ExitCode;
  std::string Errors;  // all of standard error
  std::string Shows;   // a text of standard output
  std::string In = ""; // a subdirectory to run in
};

TEST_F(Scripts, ExitCodesAndTheErrorLine) {
  const std::string usage = "Cartola Usage Screen";
  const ExitCase cases[] = {
      {{}, 0, "", usage},
      {{"--help"}, 0, "", usage},
      {{"-h"}, 0, "", usage},
      {{"--version"}, 0, "", std::string("cartola ") + CARTOLA_VERSION},
      {{"game.nes"}, 0, "", "View Cartola Information"},
      {{"e", "game.nes"}, 0, "", "Image NOT saved."},
      {{"l", "list.txt"}, 0, "", "List complete. Added 1 image to list."},
      {{"L:S", "r\xC3\xA9sum\xC3\xA9.txt"}, 0, "", "List text file      r\xC3\xA9sum\xC3\xA9.txt"},
      {{"l", "list.txt"}, 0, "", "No Nintendo images found!", "empty"},
      {{"-V"}, 2, "", usage},
      {{"--verbose", "game.nes"}, 2, "", usage},
      {{"x"}, 2, "", usage},
      {{"w"}, 2, "", usage},
      {{"q", "game.nes"}, 2, "", usage},
      {{"o", "game.nes"}, 2, "", usage},
      {{"missing.nes"}, 1, "cartola: File not found: missing.nes\n", "File not found: missing.nes"},
      {{"w", "text.nes"}, 1, "cartola: Not a Nintendo image file: text.nes\n", "Error!"},
      {{"c", "text.nes"}, 1, "cartola: Not an iNES or FFE image file: text.nes\n", "Error!"},
      {{"j", "game.nes"}, 1, "cartola: Not a Pasofami image file: game.nes\n", "Error!"},
      {{"o", "game.nes", "text.nes"}, 1, "cartola: Invalid iNES header file!\n", "Error!"},
      {{"l", "nodir/list.txt"}, 1, "cartola: Cannot write list file: nodir/list.txt\n", "Error!"},
      {{"w", "pok\xC3\xA9mon \xE3\x83\x9D.nes"}, 1, "cartola: File not found: pok\xC3\xA9mon \xE3\x83\x9D.nes\n",
       "File not found: pok\xC3\xA9mon ?.nes"},
      {{"w", "\x1b[31mred"}, 1, "cartola: File not found: ?[31mred.nes\n", "File not found: ?[31mred.nes"},
  };
  for (const ExitCase& c : cases) {
    const std::string described = c.Arguments.empty() ? "(none)" : c.Arguments[0] + " " +
                                  (c.Arguments.size() > 1 ? c.Arguments[1] : "");
    SCOPED_TRACE(described + " " + c.In);
    const Outcome outcome = RunProgram(c.In.empty() ? Work : Work + "/" + c.In, c.Arguments);
    EXPECT_EQ(outcome.ExitCode, c.ExitCode);
    EXPECT_EQ(outcome.Errors, c.Errors);
    EXPECT_NE(outcome.Output.find(c.Shows), std::string::npos) << outcome.Output;
  }
}

TEST_F(Scripts, AMissingOrCorruptManualFails) {
  const std::string program = Dir.Path + "/alone/cartola";
  fs::create_directories(Dir.Path + "/alone");
  fs::copy_file(Binary, program);
  Outcome outcome = RunProgram(Work, {"game.nes"}, program);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_EQ(outcome.Errors,
            "cartola: Cartola cannot find the documentation. Make sure it is in the same directory as "
            "CARTOLA.EXE at all times.\n");

  Bytes manual = ReadFileBytes(fs::path(Binary).parent_path() / "cartola.txt");
  manual.push_back('x');
  WriteFileBytes(Dir.Path + "/alone/cartola.txt", manual);
  outcome = RunProgram(Work, {"game.nes"}, program);
  EXPECT_EQ(outcome.ExitCode, 1);
  EXPECT_EQ(outcome.Errors.find("cartola: The Cartola documentation is corrupt."), 0u) << outcome.Errors;
}

// Standard output on a terminal and standard error in a file: the line is
// written all the same; with both on the terminal it is not (the box says it).
TEST_F(Scripts, TheErrorLineWhenOnlyStandardErrorIsRedirected) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is missing";
  {
    TerminalSession session(Work, CartolaCommand({"missing.nes"}) + " 2>err.txt");
    EXPECT_EQ(session.WaitForExit(), 1);
  }
  EXPECT_EQ(Text(ReadFileBytes(Work + "/err.txt")), "cartola: File not found: missing.nes\n");
}

TEST_F(Scripts, TheInformationTableShowsAUtf8Name) {
  WriteFileBytes(Work + "/pok\xC3\xA9mon \xCE\xA3 \xE3\x83\x9D.nes", Image("Pocket"));
  const Outcome outcome = RunProgram(Work, {"pok\xC3\xA9mon \xCE\xA3 \xE3\x83\x9D.nes"});
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_NE(outcome.Output.find("Filename            pok\xC3\xA9mon \xCE\xA3 ?.nes (41104 bytes)"),
            std::string::npos)
      << outcome.Output;
}

// --- List files ---------------------------------------------------------------

// No zero byte and no control byte but the CR LF that ends each line.
bool OnlyCrLfControls(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      return false;
    }
  }
  return true;
}

class ListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Images);
    // A title with zero padding, control bytes, an escape sequence and CP437
    // letters and lines.
    const std::string title = std::string("Hero\x01\x1b[31m\x7f\x82\xB3", 13);
    WriteFileBytes(Images + "/short.nes", Image(title));
    WriteFileBytes(Images + "/" + LongName, Image("Long"));
    WriteFileBytes(Images + "/pok\xC3\xA9mon \xE3\x83\x9D\xE3\x82\xB1.nes", Image("Wide"));
    WriteFileBytes(Images + "/caf\xE9.nes", Image("Latin"));
    WriteFileBytes(Images + "/new\nline.nes", Image("Row"));
    WriteFileBytes(Images + "/notes.txt", Bytes(300, 'n'));
  }
  std::string List(const std::string& tool, const std::string& name) {
    EXPECT_EQ(RunProgram(Images, {tool, "../" + name}).ExitCode, 0);
    return Text(ReadFileBytes(Dir.Path + "/" + name));
  }
  TempDir Dir;
  std::string Images = Dir.Path + "/images";
  const std::string LongName = "A long file name of mine.nes";  // 28 columns
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

TEST_F(ListFiles, EightBitListsAreUtf8TextAndSevenBitListsAscii) {
  const int tableColumns = 79 + 16;  // the Filename column widened for the 28-column name
  for (const std::string tool : {"l", "L", "l:s", "L:S"}) {
    SCOPED_TRACE(tool);
    const std::string text = List(tool, "list.txt");
    EXPECT_TRUE(OnlyCrLfControls(text));
    const bool eightBit = tool[0] == 'l';
    if (eightBit) {
      const std::u32string decoded = DecodeUtf8(text);
      EXPECT_EQ(std::count(decoded.begin(), decoded.end(), NotUtf8), 0);
    } else {
      EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) == 0; }));
    }
    const std::vector<std::string> lines = LinesOf(text);
    ASSERT_EQ(lines.size(), 3u + 5u + 4u);  // header, five images, footer
    for (size_t i = 0; i + 3 < lines.size(); ++i)
      EXPECT_EQ(TextColumns(lines[i]), tableColumns) << lines[i];
  }
}

TEST_F(ListFiles, NamesAndTitlesAsTheListShowsThem) {
  const std::vector<std::string> eight = LinesOf(List("l:s", "list8.txt"));
  const std::vector<std::string> seven = LinesOf(List("L:S", "list7.txt"));
  ASSERT_EQ(eight.size(), 12u);
  ASSERT_EQ(seven.size(), 12u);
  const std::string blank16(16, ' ');
  // Rows in byte order of the names: "A long...", "caf\xE9", "new\nline", "pok\xC3\xA9mon", "short".
  const std::string bar = "\xE2\x94\x82";
  const auto starts = [](const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; };
  EXPECT_TRUE(starts(eight[3], " " + LongName + " " + bar + " Long ")) << eight[3];
  EXPECT_TRUE(starts(eight[4], " caf?.nes" + std::string(21, ' ') + bar)) << eight[4];
  EXPECT_TRUE(starts(eight[5], " new?line.nes" + std::string(17, ' ') + bar)) << eight[5];
  EXPECT_TRUE(starts(eight[6], " pok\xC3\xA9mon \xE3\x83\x9D\xE3\x82\xB1.nes" + std::string(13, ' ') + bar)) << eight[6];
  EXPECT_TRUE(starts(eight[7], " short.nes" + std::string(20, ' ') + bar +
                                   " Hero\xE2\x98\xBA\xE2\x86\x90[31m\xE2\x8C\x82\xC3\xA9\xE2\x94\x82   "))
      << eight[7];
  EXPECT_TRUE(starts(seven[6], " pok?mon ??.nes" + std::string(15, ' ') + "|")) << seven[6];
  EXPECT_TRUE(starts(seven[7], " short.nes" + std::string(20, ' ') + "| Hero??[31m???   ")) << seven[7];

  // grep reads the 8-bit list as text in a UTF-8 locale.
  const std::string found =
      CommandOutput("LC_ALL=C.UTF-8 grep Wide " + ShellQuote(Dir.Path + "/list8.txt") + " 2>&1");
  EXPECT_EQ(found.find("binary"), std::string::npos) << found;
  EXPECT_NE(found.find(" Wide"), std::string::npos) << found;
}

}  // namespace

}  // namespace cartola
