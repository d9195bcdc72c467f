// The built program end to end: in a real terminal (tmux, 80 x 25) and with
// its output piped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// Runs the built program as a user would and judges it by what it leaves behind: the screen, the
// cursor, the colours and the exit code. The terminal tests start a session in a directory of
// their own, wait for the program's end and only then read the pane; the error boxes of the
// documentation test need a key first. The piped tests capture the output through a shell and
// accept no ESC byte in it. Row indexes count from 0, so rows[3] is screen row 4.
const std::string Binary = CARTOLA_BINARY;
const std::string Samples = std::string(CARTOLA_SOURCE_DIR) + "/samples";

const std::string Frame = "\xe2\x95\x91";  // the panel's double vertical line

// A full 80-column row: frame, space, text padded to 77, frame. The padding is counted in bytes,
// so the text must be ASCII, and at most 77 long: beyond that the unsigned subtraction wraps round
// and the string constructor throws.
std::string PanelRow(const std::string& text) {
  return Frame + " " + text + std::string(77 - text.size(), ' ') + Frame;
}

void CopySample(const std::string& name, const std::string& directory) {
  std::filesystem::copy_file(Samples + "/" + name, directory + "/" + name);
}

class ViewInTerminal : public TerminalTest {};

TEST_F(ViewInTerminal, SampleImage) {
  TempDir dir;
  CopySample("demo.nes", dir.Path);
  TerminalSession session(dir.Path, CartolaCommand({"demo.nes"}));
  ASSERT_EQ(session.WaitForExit(), 0);
  std::vector<std::string> rows = session.Rows();
  const std::vector<std::string> table = {
      "Filename            demo.nes (24720 bytes)",
      "Image title         Cartola Demo Cartridge",
      "Image format        iNES composite",
      "Program size        16384 bytes (1 x 16kb pages)",
      "Character size      8192 bytes (1 x 8kb pages)",
      "Mirroring           Vertical",
      "Bank mode           0 No mapper [All 32kB ROM + 8kB VROM games]",
      "Battery backup      (none)",
      "Trainer             (none)",
      "Four-screen VRAM    (none)",
  };
  EXPECT_NE(rows[0].find(" Cartola v3.40 - Nintendo image editor for DOS "), std::string::npos);
  // The frame and a space take columns 1 and 2 and the 25 spaces columns 3 to 27, so the caption
  // starts in column 28, where its colour is checked below.
  EXPECT_EQ(rows[1], PanelRow(std::string(25, ' ') + "View Cartola Information"));
  EXPECT_EQ(rows[2], PanelRow(""));
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(rows[3 + i], PanelRow(table[i]));
  EXPECT_EQ(rows[13], PanelRow(""));
  EXPECT_EQ(rows[14].substr(0, 3), "\xe2\x95\x9a");  // bottom-left corner
  EXPECT_EQ(rows[15], "");
  // tmux counts the cursor from 0 as well: this is the first column of the empty row under the
  // frame, rows[15].
  EXPECT_EQ(session.PaneValue("#{cursor_x},#{cursor_y}"), "0,15");

  auto cells = ParseColouredCapture(session.CaptureWithEscapes());
  ASSERT_GE(cells.size(), 4u);
  ASSERT_GE(cells[3].size(), 80u);
  // Column and row count from 1 here, as on the screen; the colours are SGR codes, such as 97 for
  // bright white and 44 for a blue background. Labels are padded to 20 characters from column 3,
  // so values begin in column 23.
  auto expectColours = [&](int column, int row, int foreground, int background) {
    const ColouredCell& cell = cells[row - 1][column - 1];
    EXPECT_EQ(cell.Foreground, foreground) << "column " << column << ", row " << row;
    EXPECT_EQ(cell.Background, background) << "column " << column << ", row " << row;
  };
  expectColours(1, 1, 97, 44);   // white frame on blue
  expectColours(5, 1, 37, 44);   // program name: light grey on blue
  expectColours(28, 2, 93, 44);  // caption: yellow on blue
  expectColours(3, 4, 96, 44);   // label: light cyan on blue
  expectColours(23, 4, 37, 44);  // value: light grey on blue
  expectColours(3, 13, 96, 44);
  ExpectTerminalHandedBack(session);
}

// The short form with several files: the line naming those not viewed
// stands below the final screen, once the terminal is handed back.
TEST_F(ViewInTerminal, IgnoredFilesNamedBelowTheScreen) {
  TempDir dir;
  CopySample("demo.nes", dir.Path);
  TerminalSession session(dir.Path, CartolaCommand({"other.nes", "demo.nes"}));
  ASSERT_EQ(session.WaitForExit(), 0);
  // The message fills the 80 columns of rows[15] up to the f of "files)", and the other 5
  // characters open rows[16]. No space falls on the break, so joining the two rows gives the text
  // back exactly.
  std::vector<std::string> rows = session.Rows();
  EXPECT_EQ(rows[3], PanelRow("Filename            demo.nes (24720 bytes)"));
  // 85 characters: the terminal wraps them, auto-wrap being on again.
  EXPECT_EQ(rows[15] + rows[16],
            "cartola: only demo.nes is viewed; other.nes is ignored (use cartola i for many files)");
  ExpectTerminalHandedBack(session);
}

TEST_F(ViewInTerminal, UsageScreen) {
  TempDir dir;
  TerminalSession session(dir.Path, CartolaCommand({}));
  ASSERT_EQ(session.WaitForExit(), 0);
  std::vector<std::string> rows = session.Rows();
  EXPECT_EQ(rows[1], PanelRow(std::string(27, ' ') + "Cartola Usage Screen"));
  EXPECT_EQ(rows[3], PanelRow("Cartola [tool] [filename] [header filename]"));
  // The longest row, 76 characters: PanelRow adds a single space before the frame.
  EXPECT_EQ(rows[11], PanelRow("o       Load a header (from a file) to an iNES image (req [header filename])"));
  EXPECT_EQ(rows[12], PanelRow("v       Save an iNES header to a file"));
  EXPECT_EQ(rows[15], PanelRow("        [Note: lower case `l' for 8bit ASCII; upper case for 7bit ASCII]"));
  EXPECT_NE(rows[20].find("example.org"), std::string::npos);
  EXPECT_EQ(rows[21].substr(0, 3), "\xe2\x95\x9a");
  EXPECT_EQ(session.PaneValue("#{cursor_x},#{cursor_y}"), "0,22");
  auto cells = ParseColouredCapture(session.CaptureWithEscapes());
  ASSERT_GE(cells.size(), 16u);
  ASSERT_GE(cells[15].size(), 11u);
  EXPECT_EQ(cells[6][2].Foreground, 93);    // the tool letter w
  // Index [15][10] is row 16, column 11: the bracket that opens the note, behind its eight spaces.
  EXPECT_EQ(cells[15][10].Foreground, 37);  // the note in light grey
  ExpectTerminalHandedBack(session);
}

TEST_F(ViewInTerminal, MissingFile) {
  TempDir dir;
  // The name has no extension, and the message shows that .nes was added before the file was
  // looked for.
  TerminalSession session(dir.Path, CartolaCommand({"GAME"}));
  ASSERT_EQ(session.WaitForExit(), 1);
  std::vector<std::string> rows = session.Rows();
  EXPECT_NE(rows[0].find(" Error! "), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("File not found: GAME.nes"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(session.PaneValue("#{cursor_x},#{cursor_y}"), "0,3");
  ExpectTerminalHandedBack(session);
}

// A copy of the program in a directory of its own, with or without its manual.
struct ProgramCopy {
  TempDir Dir;
  std::string Program;
  // A negative count leaves the manual out, 0 would copy it unchanged, and 1 appends one x, which
  // is enough to make its size wrong.
  explicit ProgramCopy(long extraBytes) {
    Program = Dir.Path + "/cartola";
    // A real copy, not a link: through a symbolic link the program finds the manual beside the
    // real file, as ManualFoundBesideTheRealProgram shows, and no box would appear.
    std::filesystem::copy_file(Binary, Program);
    if (extraBytes < 0) return;
    Bytes manual = ReadFileBytes(std::string(CARTOLA_BUILD_DIR) + "/cartola.txt");
    manual.resize(manual.size() + static_cast<size_t>(extraBytes), 'x');
    WriteFileBytes(Dir.Path + "/cartola.txt", manual);
  }
};

TEST_F(ViewInTerminal, DocumentationBoxes) {
  struct Case {
    const char* Name;
    long ExtraBytes;  // -1: no manual beside the program
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"no manual",
       -1,
       {"Cartola cannot find the documentation. Make sure it is in the",
        "same directory as CARTOLA.EXE at all times."}},
      {"manual of the wrong size",
       1,
       {"The Cartola documentation is corrupt. Please unpack the original",
        "documentation from the Cartola distribution ZIP file."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramCopy copy(c.ExtraBytes);
    TerminalSession session(copy.Dir.Path, ShellQuote(copy.Program));
    // The box stays until a key comes, so the test waits for its text here and for the exit only
    // after Enter.
    ASSERT_TRUE(session.WaitForText("Cartola error!"));
    std::vector<std::string> rows = session.Rows();
    // One-line caption on row 9, the two lines on rows 11 and 12 from column 6.
    EXPECT_NE(rows[8].find(" Cartola error! "), std::string::npos) << rows[8];
    EXPECT_NE(rows[10].find(" " + c.Lines[0]), std::string::npos) << rows[10];
    EXPECT_NE(rows[11].find(" " + c.Lines[1]), std::string::npos) << rows[11];
    EXPECT_NE(rows[14].find("Ok"), std::string::npos) << rows[14];
    session.SendKey("Enter");
    ASSERT_EQ(session.WaitForExit(), 1);
    // Enter must also take the box off the screen. The search is case-sensitive, so a lower-case
    // cartola in a path does not count.
    for (const std::string& row : session.Rows()) {
      EXPECT_EQ(row.find("Cartola"), std::string::npos) << "left on the screen: " << row;
    }
    ExpectTerminalHandedBack(session);
  }
}

TEST_F(ViewInTerminal, ManualFoundBesideTheRealProgram) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path + "/bin");
  std::filesystem::create_symlink(Binary, dir.Path + "/bin/cartola");
  // Once by a path through the link, once by the bare name found in PATH, where the command itself
  // names no directory. Neither the link's directory nor the working directory holds a manual, so
  // exit code 0 and the usage screen mean that the link was followed.
  const std::vector<std::string> commands = {
      ShellQuote(dir.Path + "/bin/cartola"),
      "PATH=" + ShellQuote(dir.Path + "/bin") + ":\"$PATH\" cartola",
  };
  for (const std::string& command : commands) {
    TerminalSession session(dir.Path, command);
    ASSERT_EQ(session.WaitForExit(), 0) << command;
    std::vector<std::string> rows = session.Rows();
    EXPECT_NE(rows[1].find("Cartola Usage Screen"), std::string::npos) << command;
  }
}

// The arguments go to the shell unquoted, so one string can hold several words, as in "w
// ffedemo.ffe". Input comes from /dev/null, so the program meets end of file at once instead of
// waiting for a key. The exit code is echoed as the last line, because the caller gets only the
// output.
std::string Piped(const std::string& directory, const std::string& arguments) {
  return CommandOutput("cd " + ShellQuote(directory) + " && " + ShellQuote(Binary) + " " + arguments +
                       " < /dev/null; echo \"exit=$?\"");
}

// A terminal shorter than the screen: what stood above the cursor scrolls
// into the history instead of being painted over.
TEST_F(ViewInTerminal, EarlierOutputSurvivesOnAShortTerminal) {
  TempDir dir;
  CopySample("demo.nes", dir.Path);
  SessionOptions shortTerminal;
  shortTerminal.Rows = 24;
  TerminalSession session(dir.Path, "echo before-the-view; " + CartolaCommand({"demo.nes"}) + "; echo done",
                          shortTerminal);
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::string history = session.History();
  const size_t before = history.find("before-the-view");
  const size_t banner = history.find("Cartola v3.40");
  ASSERT_NE(before, std::string::npos) << history;
  ASSERT_NE(banner, std::string::npos) << history;
  // Position in the history stands for order in time: the shell's line has to be kept, and above
  // the view.
  EXPECT_LT(before, banner);
  EXPECT_NE(history.find("done"), std::string::npos);
}

TEST(ViewPiped, PlainTextWithoutEscapes) {
  struct Case {
    std::string Arguments;
    std::vector<std::string> Texts;
    std::string Exit = "exit=0\n";
  };
  const std::vector<Case> cases = {
      {"demo.nes",
       {"View Cartola Information", "Filename            demo.nes (24720 bytes)",
        "Image title         Cartola Demo Cartridge", "Image format        iNES composite"}},
      {"w ffedemo.ffe",
       {"Filename            ffedemo.ffe (16896 bytes)", "Image title         FFE Demo Image",
        "Image format        FFE composite"}},
      {"pasodemo.prm",
       {"Filename            pasodemo.prm (24776 bytes)", "Image title         Pasofami Demo Set",
        "Image format        Pasofami split", "Battery backup      In use"}},
      {"--help", {"Cartola Usage Screen", "[tool]  [description]"}},
      {"missing.nes", {"File not found: missing.nes"}, "exit=1\n"},
  };
  for (const Case& c : cases) {
    std::string output = Piped(Samples, c.Arguments);
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << c.Arguments;
    for (const std::string& text : c.Texts)
      EXPECT_NE(output.find(text), std::string::npos) << c.Arguments << ": " << text;
    // "exit=0" and its line feed are 7 bytes. On a shorter output the subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(output.size(), 7u);
    EXPECT_EQ(output.substr(output.size() - 7), c.Exit) << c.Arguments;
  }
}

TEST(ViewPiped, ThroughCat) {
  // The pipeline's status would be that of cat, so only the text is checked.
  std::string output =
      CommandOutput("cd " + ShellQuote(Samples) + " && " + ShellQuote(Binary) + " demo.nes < /dev/null | cat");
  EXPECT_EQ(output.find('\x1b'), std::string::npos);
  EXPECT_NE(output.find("Bank mode           0 No mapper [All 32kB ROM + 8kB VROM games]"), std::string::npos);
}

TEST(ViewPiped, VersionIsOneLine) {
  TempDir dir;
  // The whole output is compared, so one extra line or a different exit code fails the test.
  EXPECT_EQ(Piped(dir.Path, "--version"), std::string("cartola ") + CARTOLA_VERSION + "\nexit=0\n");
}

}  // namespace

}  // namespace cartola
