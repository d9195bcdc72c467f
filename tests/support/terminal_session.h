// Runs a shell command in a real terminal (a tmux pane of 80 x 25 on a tmux
// server of its own) and looks at what the program left there.
#pragma once

#include <string>
#include <vector>

namespace cartola {

struct TerminalSession {
  std::string Socket;      // tmux -L name, unique per session
  std::string ResultDir;   // where the exit code and terminal state are written
};

// Starts `command` with `directory` as the current directory. When the
// command ends, its exit code and `stty -a` are recorded; then the pane waits
// for one line of input, prints a 100-character line of zeros (to show
// whether the terminal wraps long lines again) and stays open.
TerminalSession StartSession(const std::string& directory, const std::string& command);

// Waits until the command has ended; its exit code, or -1 on timeout.
int WaitForExit(const TerminalSession& session);
// Waits until the capture holds `text`; false on timeout.
bool WaitForText(const TerminalSession& session, const std::string& text);

// The pane's 25 rows as text (trailing blanks removed).
std::vector<std::string> CaptureRows(const TerminalSession& session);
// The pane's rows with their colours as tmux reports them (capture-pane -e).
std::string CaptureWithEscapes(const TerminalSession& session);
// A tmux format value of the pane, such as "#{cursor_x}".
std::string PaneValue(const TerminalSession& session, const std::string& format);
// `stty -a` as recorded right after the command ended.
std::string TerminalStateAfter(const TerminalSession& session);
// Sends keys by their tmux names ("Enter", "Escape") or literal text.
void SendKeys(const TerminalSession& session, const std::string& keys, bool literal = false);
// After the command ended: lets the pane print its line of zeros; true when
// the line wrapped onto the next row (80 zeros, then 20).
bool TerminalWrapsAfter(const TerminalSession& session);
// Ends the tmux server and removes the result directory.
void EndSession(const TerminalSession& session);

// One cell of a coloured capture: its character (UTF-8) and the SGR colour
// numbers in force (-1: the terminal's default).
struct ColouredCell {
  std::string Text;
  int Foreground = -1;
  int Background = -1;
};
// Splits a capture-pane -e text into rows of cells.
std::vector<std::vector<ColouredCell>> ParseColouredCapture(const std::string& capture);

// Quotes a word for the POSIX shell.
std::string ShellQuote(const std::string& word);
// Runs a shell command and returns its standard output.
std::string CommandOutput(const std::string& command);

}  // namespace cartola
