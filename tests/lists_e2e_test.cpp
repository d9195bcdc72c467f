// The built program in a real terminal (tmux, 80 x 25): the detailed and the
// simple list of a directory of fixtures, the beep when it holds no image,
// and the header tools on a copy of an image. Captures, raw terminal output
// and the files are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

// The program in a directory of samples, each run in a terminal of its own
// that records every byte it writes.
struct ListTerminal {
  // The directory the program runs in, so relative arguments such as list.txt mean files there.
  std::string Directory;
  // Empty until the first Run. The functions that read the screen or the output dereference it, so
  // Run has to come first.
  std::optional<TerminalSession> Session;

  // Runs the program with `arguments` and waits for it to end; its exit code.
  int Run(const std::vector<std::string>& arguments) {
    // Drops the previous run's terminal, so whatever is read afterwards belongs to the new run.
    Session.reset();
    Session.emplace(Directory, CartolaCommand(arguments), RecordedSession);
    // The session is kept after the program ends, which lets the tests read its last screen.
    return Session->WaitForExit();
  }

  std::vector<std::string> Capture() const { return Session->Rows(); }

  // The banner window's text on screen row `row` (columns 3 on), trailing
  // blanks and the frame removed.
  std::string WindowRow(int row) const {
    // Screen rows count from 1, the captured lines from 0.
    std::string text = Capture()[static_cast<size_t>(row - 1)];
    // The frame character and a blank cover columns 1 and 2. In UTF-8 they are 4 bytes, hence the
    // cut by edge.size().
    const std::string edge = "\u2551 ";
    // Returns the row with a note instead of failing here, so the caller's comparison shows what
    // was on it.
    if (text.compare(0, edge.size(), edge) != 0) return "(no frame) " + text;
    text = text.substr(edge.size());
    // The closing frame character is 3 bytes long.
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\u2551") == 0) text.resize(text.size() - 3);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // tmux counts the cursor row from 0.
  int CursorRow() const { return std::stoi(Session->PaneValue("#{cursor_y}")) + 1; }

  // The raw bytes are needed for the beep, which leaves no trace in a capture.
  std::string RawOutput() const { return Session->RecordedOutput(); }
};

// A directory "samples" of three images and a text file.
void MakeSamples() {
  // Paths are relative: the fixture's temporary directory must be the current one, and it is again
  // at the end.
  fs::create_directory("samples");
  fs::current_path("samples");
  // In 0x43 the high digit is mapper 4, bit 1 the battery and bit 0 vertical mirroring; 0x04 below
  // is the trainer bit.
  WriteFileBytes("Hero.nes", MakeInes({8, 16, 0x43, 0, true, "Hero Quest\r", 0}));
  WriteFileBytes("plain.nes", MakeInes({1, 0, 0x04, 0, false, "", 0}));
  WriteFileBytes("disk.ffe", MakeFfe(3 * 16384, "Disk\r"));
  // Not an image, so the lists must count three entries and not four.
  WriteFileBytes("notes.txt", Bytes(300, 'n'));
  fs::current_path("..");
}

class ListsEndToEnd : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    // The base class may skip the test in its SetUp; then no samples are made.
    if (!IsSkipped()) MakeSamples();
  }
  std::string Sample(const std::string& name) const { return Dir.Path + "/samples/" + name; }

  TempDir Dir;
  // Declared after Dir because its initialiser reads Dir.Path. Destruction runs the other way
  // round, so the terminal is gone before the directory is.
  ListTerminal Terminal{Dir.Path + "/samples", {}};
};

// Needs no terminal, so it does not derive from TerminalTest.
class ListsPiped : public ::testing::Test {
 protected:
  void SetUp() override { MakeSamples(); }
  TempDir Dir;
};

TEST_F(ListsEndToEnd, DetailedListWithBoxCharacters) {
  ASSERT_EQ(Terminal.Run({"l", "list.txt"}), 0);

  EXPECT_EQ(Terminal.Capture()[0].find("\u2554\u2550\u2550 Cartola v3.40 - Nintendo image editor for DOS "), 0u);
  EXPECT_EQ(Terminal.WindowRow(2), std::string(28, ' ') + "Make a Cartola List");
  EXPECT_EQ(Terminal.WindowRow(5), "Lift type           Detailed");
  EXPECT_EQ(Terminal.WindowRow(6), "8bit ASCII          On");
  EXPECT_EQ(Terminal.WindowRow(7), "List text file      list.txt");
  EXPECT_EQ(Terminal.WindowRow(9), "List complete. Added 3 images to list.");
  EXPECT_EQ(Terminal.Capture()[10].find("\u255a\u2550"), 0u);
  // The frame's bottom edge is row 11, and the cursor ends on the row below it.
  EXPECT_EQ(Terminal.CursorRow(), 12);

  const std::vector<std::string> lines = CrLfLines(Sample("list.txt"));
  // Three lines of heading, three images, the bottom rule, a blank line and two closing lines.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], " Hero.nes     │             Hero Quest │ 128kb │ 128kb │  #4 │ Vrt │ Yes │  No ");
  EXPECT_EQ(lines[4], " disk.ffe     │                   Disk │  48kb │   0kb │ n/a │ n/a │ n/a │  No ");
  EXPECT_EQ(lines[5], " plain.nes    │                        │  16kb │   0kb │  #0 │ Hor │  No │ Yes ");
  EXPECT_EQ(lines[8], "This list was created using `Cartola v3.40'");
  EXPECT_EQ(Terminal.RawOutput().find('\a'), std::string::npos);
}

TEST_F(ListsEndToEnd, SimpleListInSevenBitAscii) {
  ASSERT_EQ(Terminal.Run({"L:S", "list.txt"}), 0);

  EXPECT_EQ(Terminal.WindowRow(5), "Lift type           Simple");
  EXPECT_EQ(Terminal.WindowRow(6), "8bit ASCII          Off");
  EXPECT_EQ(Terminal.WindowRow(9), "List complete. Added 3 images to list.");
  EXPECT_EQ(Terminal.CursorRow(), 12);

  const std::vector<std::string> lines = CrLfLines(Sample("list.txt"));
  ASSERT_EQ(lines.size(), 10u);
  const std::string rule = "--------------+--------------------------------------------------------+-------";
  EXPECT_EQ(lines[0], rule);
  EXPECT_EQ(lines[1], " Filename     | Title                                                  | Size  ");
  // 8 x 16 KB + 16 x 8 KB is 256 KB; the header and title bytes vanish in the rounding down.
  EXPECT_EQ(lines[3], " Hero.nes     | Hero Quest                                             |  256kb");
  EXPECT_EQ(lines[5], " plain.nes    |                                                        |   16kb");
  EXPECT_EQ(lines[6], rule);
}

TEST_F(ListsEndToEnd, NoImageBeepsAndLeavesNoListFile) {
  // notes.txt stays, so the directory is not empty but holds no image.
  for (const char* name : {"Hero.nes", "plain.nes", "disk.ffe"}) fs::remove(Sample(name));

  ASSERT_EQ(Terminal.Run({"l", "list.txt"}), 0);

  EXPECT_EQ(Terminal.WindowRow(9), "No Nintendo images found!");
  EXPECT_NE(Terminal.RawOutput().find('\a'), std::string::npos);
  EXPECT_FALSE(PathExists(Sample("list.txt")));
}

TEST_F(ListsPiped, OutputIsTheFinalScreenAsText) {
  const std::string output = CommandOutput("cd " + ShellQuote(Dir.Path + "/samples") + " && " +
                                           CartolaCommand({"l", "list.txt"}) + " < /dev/null");

  // Without an ESC byte there are no terminal control sequences in the piped text.
  EXPECT_EQ(output.find('\x1b'), std::string::npos);
  EXPECT_NE(output.find("\u2551 List complete. Added 3 images to list."), std::string::npos);
  EXPECT_EQ(CrLfLines(Dir.Path + "/samples/list.txt").size(), 10u);
}

TEST_F(ListsEndToEnd, SaveAndLoadAHeaderOnACopy) {
  fs::copy_file(Sample("Hero.nes"), Sample("copy.nes"));
  // Kept for the last check, after the header has been replaced and restored.
  const Bytes original = ReadFileBytes(Sample("copy.nes"));

  ASSERT_EQ(Terminal.Run({"v", "copy.nes"}), 0);
  EXPECT_EQ(Terminal.WindowRow(2), std::string(27, ' ') + "Save iCartola Header");
  // Only the first 28 characters, since the file size follows the name.
  EXPECT_EQ(Terminal.WindowRow(4).substr(0, 28), "Filename            copy.nes");
  EXPECT_EQ(Terminal.WindowRow(15), "iNES header file    copy.hdr");
  EXPECT_EQ(Terminal.WindowRow(17), "Saving iNES header to disk...");
  EXPECT_NE(Terminal.WindowRow(18).find(std::string("  0% ") + "\u2588\u2588\u2588"), std::string::npos);
  EXPECT_EQ(Terminal.CursorRow(), 21);
  const Bytes header = ReadFileBytes(Sample("copy.hdr"));
  // 16 header bytes and 128 title bytes.
  ASSERT_EQ(header.size(), 144u);
  EXPECT_EQ(Bytes(header.begin(), header.begin() + 16), Bytes(original.begin(), original.begin() + 16));

  // Another header into the copy, then the saved one back.
  WriteFileBytes(Sample("other.hdr"), {0x4E, 0x45, 0x53, 0x1A, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(Terminal.Run({"o", "copy.nes", "other.hdr"}), 0);
  EXPECT_EQ(Terminal.WindowRow(2), std::string(27, ' ') + "Load iCartola Header");
  EXPECT_EQ(Terminal.WindowRow(15), "iNES header file    other.hdr");
  EXPECT_EQ(Terminal.WindowRow(17), "Writing new iNES header to image...");
  EXPECT_EQ(Terminal.CursorRow(), 21);
  // Byte 4 of an iNES header is the number of program pages: 8 before, 1 from other.hdr.
  EXPECT_EQ(ReadFileBytes(Sample("copy.nes"))[4], 1);

  ASSERT_EQ(Terminal.Run({"o", "copy.nes", "copy.hdr"}), 0);
  // The whole file is compared, so the saved header must bring back the title as well.
  EXPECT_EQ(ReadFileBytes(Sample("copy.nes")), original);
}

}  // namespace

}  // namespace cartola
