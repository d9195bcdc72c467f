// A real terminal for the end-to-end suites: a shell command runs in a tmux
// pane (80 columns) on a tmux server of its own, and the tests look at what
// it left there and how it handed the terminal back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cartola {

// True when tmux is not installed.
bool TmuxMissing();

// Polls `ready` every 25 ms for ten seconds at most; a hung program fails
// the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& ready);

// Base of the suites that need tmux: their tests skip when it is missing.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

struct SessionOptions {
  int Rows = 25;
  // Records every byte the command writes to the terminal, from its very
  // first one (the command starts once tmux records the pane).
  bool RecordOutput = false;
};
inline const SessionOptions RecordedSession{25, true};

// One command in its own terminal. The tmux server ends, and every file the
// session made is removed, when the session goes out of scope, also when a
// test leaves early.
struct TerminalSession {
  // Starts `command` with `directory` as the current directory, in a shell
  // of its own (a command `exec program ...` gives the program that shell's
  // pid, ProgramPid). When the command ends, its exit code and `stty -a` are
  // recorded; then the pane waits for one line of input, prints a
  // 100-character line of zeros (to show whether the terminal wraps long
  // lines again) and stays open.
  TerminalSession(const std::string& directory, const std::string& command, const SessionOptions& options = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Waits until the command has ended and tmux has taken in all it wrote;
  // its exit code, or -1 on timeout.
  int WaitForExit() const;
  // Waits until a row of the pane holds `text`; false on timeout.
  bool WaitForText(const std::string& text) const;
  // Whether a row of the pane holds `text` now.
  bool Shows(const std::string& text) const;

  // The pane's rows as text (trailing blanks removed).
  std::vector<std::string> Rows() const;
  // The pane's text with the lines that scrolled off its top.
  std::string History() const;
  // The pane's rows with their colours as tmux reports them (capture-pane -e).
  std::string CaptureWithEscapes() const;
  // A tmux format value of the pane, such as "#{cursor_x}".
  std::string PaneValue(const std::string& format) const;
  // Every byte the command wrote (with SessionOptions::RecordOutput).
  std::string RecordedOutput() const;
  // `stty -a` as recorded right after the command ended.
  std::string TerminalStateAfter() const;
  // The pid of the shell that runs the command; -1 on timeout.
  int ProgramPid() const;

  // Presses one key by its tmux name ("Enter", "Escape", "DC").
  void SendKey(const std::string& key) const;
  // Types `text` as it stands.
  void Type(const std::string& text) const;
  // Pastes `text` as a terminal paste (bracketed when the program asked).
  void Paste(const std::string& text) const;
  // After the command ended: lets the pane print its line of zeros; true
  // when the line wrapped onto the next row (80 zeros, then 20).
  bool WrapsAfter() const;

  // The server's socket, the exit code, the terminal state, the pid and the
  // recording; unique per session.
  // Runs a tmux command on this session's server ("resize-window -x 60");
  // its standard output.
  std::string Tmux(const std::string& arguments) const;

  const std::string ResultDir;
  const int RowCount;
};

// Once the command has ended (call once: it lets the pane go on): line mode,
// echo, signal keys, CR/LF translation and flow control are on again; the
// cursor shows, the normal screen is in use, long lines wrap, and what is
// printed next is in the terminal's own colours.
void ExpectTerminalHandedBack(const TerminalSession& session);

// One cell of a coloured capture: its character (UTF-8) and the SGR colour
// numbers in force (-1: the terminal's default).
struct ColouredCell {
  std::string Text;
  int Foreground = -1;
  int Background = -1;
};
// Splits a capture-pane -e text into rows of cells.
std::vector<std::vector<ColouredCell>> ParseColouredCapture(const std::string& capture);

// The built program with `arguments` (each quoted) as a shell command.
std::string CartolaCommand(const std::vector<std::string>& arguments);

// Quotes a word for the POSIX shell.
std::string ShellQuote(const std::string& word);
// Runs a shell command and returns its standard output.
std::string CommandOutput(const std::string& command);

}  // namespace cartola
