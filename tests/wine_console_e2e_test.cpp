// The Windows program in the console Wine gives it in a real 80 x 25
// terminal (tmux): the editor painted with the PC's colours, keys from the
// console (arrows, Enter, Ctrl-C harmless) and the image saved. Runs when
// CARTOLA_WINDOWS_EXE names the built cartola.exe and wine is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

const char* const WindowsExe = std::getenv("CARTOLA_WINDOWS_EXE");
const std::string WindowsBinary = WindowsExe && PathExists(WindowsExe) ? WindowsExe : "";

class WineConsole : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (WindowsBinary.empty()) GTEST_SKIP() << "CARTOLA_WINDOWS_EXE names no cartola.exe";
    if (CommandOutput("command -v wine").empty()) GTEST_SKIP() << "wine is not installed";
  }
};

TEST_F(WineConsole, TheEditorIsPaintedAndTakesKeys) {
  TempDir images;
  InesFixture fixture;
  fixture.Prg = 2;
  fixture.Chr = 1;
  const Bytes original = MakeInes(fixture);
  WriteFileBytes(images.Path + "/game.nes", original);
  const std::string runner = std::string(CARTOLA_SOURCE_DIR) + "/cmake/wine-run";
  TerminalSession session(images.Path, "exec " + ShellQuote(runner) + " " + ShellQuote(WindowsBinary) + " e game.nes");
  ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title or `Del' to remove it."))
      << ::testing::PrintToString(session.Rows());
  EXPECT_TRUE(session.Shows("Edit a Cartola"));

  // The banner's frame: white (PC 15) on blue (PC 1), bright white and blue on the terminal.
  const auto cells = ParseColouredCapture(session.CaptureWithEscapes());
  ASSERT_FALSE(cells.empty());
  ASSERT_FALSE(cells[0].empty());
  EXPECT_EQ(cells[0][0].Text, "\xE2\x95\x94");
  EXPECT_EQ(cells[0][0].Foreground, 97);
  EXPECT_EQ(cells[0][0].Background, 44);

  session.SendKey("C-c");  // harmless
  session.SendKey("Down");
  session.SendKey("Down");
  session.SendKey("Down");
  ASSERT_TRUE(session.WaitForText("Press `Enter' or the `Space Bar' to toggle."));
  session.SendKey("Enter");
  ASSERT_TRUE(session.WaitForText("Mirroring           Vertical"));
  for (int i = 0; i < 7; ++i) session.SendKey("Down");  // past the header format row
  ASSERT_TRUE(session.WaitForText("Press `Enter' to save the current image and exit the editor."));
  session.SendKey("Enter");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(session.Shows("Image saved.")) << ::testing::PrintToString(session.Rows());

  Bytes expected = original;
  expected[6] ^= 0x01;
  EXPECT_EQ(ReadFileBytes(images.Path + "/game.nes"), expected);
  ExpectTerminalHandedBack(session);
}

// What the console showed before stays above the picture (scrolled up into
// the terminal's history when the picture needs the room), and what comes
// after goes on below the tool's last line.
TEST_F(WineConsole, ThePictureStartsAtTheCursorsLine) {
  TempDir images;
  WriteFileBytes(images.Path + "/game.nes", MakeInes(InesFixture{}));
  std::string windowsPath = "Z:" + WindowsBinary;
  for (char& ch : windowsPath)
    if (ch == '/') ch = '\\';
  const std::string runner = std::string(CARTOLA_SOURCE_DIR) + "/cmake/wine-run";
  TerminalSession session(images.Path, "exec " + ShellQuote(runner) + " cmd /c " +
                                           ShellQuote("echo before& " + windowsPath + " game.nes& echo after"));
  EXPECT_EQ(session.WaitForExit(), 0);
  const std::string history = session.History();
  const std::string banner = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90 Cartola v3.40";
  EXPECT_NE(history.find("before\n" + banner), std::string::npos) << history;
  EXPECT_NE(history.find("\xE2\x95\x9D\nafter\n"), std::string::npos) << history;
}

}  // namespace

}  // namespace cartola
