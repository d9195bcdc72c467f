// The terminal backend in a real terminal (tmux, 80 x 25): a message box is
// painted, answered with keys, and the terminal is sane after every end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace cartola {

namespace {

const std::string Demo = std::string(CARTOLA_TEST_PROGRAMS_DIR) + "/msgbox_demo";

std::string RunShell(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char chunk[4096];
  size_t count = 0;
  while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, count);
  pclose(pipe);
  return out;
}

struct TmuxSession {
  std::string Socket = "cartola-e2e-" + std::to_string(getpid());
  TmuxSession() {
    RunShell(Tmux() + " -f /dev/null new-session -d -x 80 -y 25 \"env PS1='$ ' sh\" \\; set-option -g status off");
  }
  ~TmuxSession() { RunShell(Tmux() + " kill-server"); }
  std::string Tmux() const { return "tmux -L " + Socket; }
  void Keys(const std::string& keys) const { RunShell(Tmux() + " send-keys " + keys); }
  void Type(const std::string& line) const { RunShell(Tmux() + " send-keys -l '" + line + "' \\; send-keys Enter"); }
  std::string Capture(const std::string& options = "") const { return RunShell(Tmux() + " capture-pane -p " + options); }
  std::string Display(const std::string& format) const { return RunShell(Tmux() + " display -p '" + format + "'"); }
  // Waits (generously) until the pane shows `text`.
  bool WaitFor(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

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
    if (lead >= 0xF0) length = 4; else if (lead >= 0xE0) length = 3; else if (lead >= 0xC0) length = 2;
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

void ExpectSaneTerminal(const TmuxSession& session) {
  EXPECT_EQ(session.Display("#{wrap_flag} #{cursor_flag}"), "1 1\n");  // auto-wrap, visible cursor
  session.Type("stty -a; echo STTY-DONE");
  ASSERT_TRUE(session.WaitFor("STTY-DONE\n"));
  const std::string settings = session.Capture();
  EXPECT_NE(settings.find(" icanon"), std::string::npos);
  EXPECT_EQ(settings.find("-icanon"), std::string::npos);
  EXPECT_NE(settings.find(" echo "), std::string::npos);
  EXPECT_EQ(settings.find("-echo "), std::string::npos);
}

TEST(TerminalEndToEnd, MessageBoxIsPaintedAnsweredAndTheTerminalRestored) {
  if (RunShell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session;
  ASSERT_TRUE(session.WaitFor("$"));
  session.Type("clear; '" + Demo + "' 3; echo EXIT=$?");
  ASSERT_TRUE(session.WaitFor(" No "));

  // Two message lines: the box spans rows 9 to 17, its shadow columns 75-76 and row 18.
  const std::vector<std::string> rows = Lines(session.Capture());
  ASSERT_GE(rows.size(), 18u);
  EXPECT_EQ(rows[0], "Behind the box");
  EXPECT_EQ(Columns(rows[8], 5, 70),
            "┌" + Repeat("─", 26) + " Demo Question " + Repeat("─", 27) + "┐");
  EXPECT_EQ(Columns(rows[10], 5, 20), "│ Is this box drawn ");
  EXPECT_EQ(Columns(rows[11], 5, 22), "│ in the right place? ");
  EXPECT_EQ(Columns(rows[14], 25, 28), "║   Yes    ║    ║    No    ║");
  for (int row = 10; row <= 18; ++row) EXPECT_EQ(Columns(rows[row - 1], 75, 2), "░░") << row;
  EXPECT_EQ(Columns(rows[17], 5, 72), " " + Repeat("░", 71));
  const std::vector<std::string> coloured = Lines(session.Capture("-e"));
  EXPECT_NE(coloured[8].find("41m"), std::string::npos);  // red background

  session.Keys("C-c");  // harmless
  session.Keys("Left Enter");
  ASSERT_TRUE(session.WaitFor("EXIT=0"));
  const std::string after = session.Capture();
  EXPECT_NE(after.find("Answer: button 1"), std::string::npos);
  EXPECT_EQ(after.find("Demo Question"), std::string::npos);
  ExpectSaneTerminal(session);

  // Ended by SIGTERM while waiting for a key: restored all the same.
  session.Type("clear; timeout --foreground 1 '" + Demo + "' 3; echo KILLED=$?");
  ASSERT_TRUE(session.WaitFor("KILLED="));
  ExpectSaneTerminal(session);
}

}  // namespace

}  // namespace cartola
