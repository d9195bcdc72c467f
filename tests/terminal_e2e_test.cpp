// The terminal backend in a real terminal (tmux, 80 x 25): a message box is
// painted, answered with keys, and the terminal is sane after every end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

const std::string Demo = std::string(CARTOLA_TEST_PROGRAMS_DIR) + "/msgbox_demo";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Characters `first`..`first + count - 1` (1-based columns) of a UTF-8 line.
std::string Columns(const std::string& line, int first, int count) {
  std::string out;
  int column = 0;
  for (size_t i = 0; i < line.size();) {
    size_t length = 1;
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    ++column;
    if (column >= first && column < first + count) out += line.substr(i, length);
    i += length;
  }
  return out;
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

class TerminalEndToEnd : public TerminalTest {};

TEST_F(TerminalEndToEnd, MessageBoxIsPaintedAnsweredAndTheTerminalRestored) {
  TempDir dir;
  {
    TerminalSession session(dir.Path, ShellQuote(Demo) + " 3");
    ASSERT_TRUE(session.WaitForText(" No "));

    // Two message lines: the box spans rows 9 to 17, its shadow columns 75-76 and row 18.
    const std::vector<std::string> rows = session.Rows();
    EXPECT_EQ(rows[0], "Behind the box");
    EXPECT_EQ(Columns(rows[8], 5, 70), "┌" + Repeat("─", 26) + " Demo Question " + Repeat("─", 27) + "┐");
    EXPECT_EQ(Columns(rows[10], 5, 20), "│ Is this box drawn ");
    EXPECT_EQ(Columns(rows[11], 5, 22), "│ in the right place? ");
    EXPECT_EQ(Columns(rows[14], 25, 28), "║   Yes    ║    ║    No    ║");
    for (int row = 10; row <= 18; ++row) EXPECT_EQ(Columns(rows[row - 1], 75, 2), "░░") << row;
    EXPECT_EQ(Columns(rows[17], 5, 72), " " + Repeat("░", 71));
    const std::vector<std::string> coloured = Lines(session.CaptureWithEscapes());
    ASSERT_GE(coloured.size(), 9u);
    EXPECT_NE(coloured[8].find("41m"), std::string::npos);  // red background

    session.SendKey("C-c");  // harmless
    session.SendKey("Left");
    session.SendKey("Enter");
    ASSERT_EQ(session.WaitForExit(), 0);
    EXPECT_TRUE(session.Shows("Answer: button 1"));
    EXPECT_FALSE(session.Shows("Demo Question"));
    ExpectTerminalHandedBack(session);
  }

  // Ended by SIGTERM while waiting for a key: restored all the same.
  TerminalSession session(dir.Path, "timeout --foreground 1 " + ShellQuote(Demo) + " 3");
  EXPECT_EQ(session.WaitForExit(), 124);  // timeout's code for a command it ended
  ExpectTerminalHandedBack(session);
}

}  // namespace

}  // namespace cartola
