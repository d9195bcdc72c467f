/*
 * Runs a command in a detached tmux pane and lets tests type into it and examine what it shows. A
 * shell script in the pane and the methods here communicate through files in a result directory:
 * the script leaves the process number, exit status and terminal settings there, and the methods
 * poll for them with a time limit. Screen contents come from tmux captures, which can be split
 * into cells with their colours. The terminal settings are saved only after the command ends, so
 * the checks of the terminal's state belong after WaitForExit.
 */
#include "support/terminal_session.h"

#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace cartola {

namespace {

// A missing file reads as an empty string, so callers cannot tell the two apart.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A fresh directory of its own for a session's files.
std::string MakeResultDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cartola-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Applies the parameters of one SGR sequence to the colours in force.
void ApplySgr(const std::string& parameters, int& foreground, int& background) {
  std::vector<int> numbers;
  std::stringstream stream(parameters);
  std::string item;
  while (std::getline(stream, item, ';')) numbers.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  if (numbers.empty()) numbers.push_back(0);
  for (size_t i = 0; i < numbers.size(); ++i) {
    int n = numbers[i];
    if (n == 0) {
      foreground = background = -1;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      foreground = n;
    } else if (n == 39) {
      foreground = -1;
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
      background = n;
    } else if (n == 49) {
      background = -1;
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      // In "38;5;31" this moves to the 31 and the loop steps past it, so it is not taken for a red
      // foreground.
      i += 2;  // 256-colour forms are not expected; skip them whole
    }
  }
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

}  // namespace

// Polls `ready` every 25 ms for ten seconds at most; a hung program fails
// the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& ready) {
  for (int step = 0; step < 400; ++step) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // One last look after the final sleep, for a condition met during it.
  return ready();
}

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::string CartolaCommand(const std::vector<std::string>& arguments) {
  std::string command = ShellQuote(CARTOLA_BINARY);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  return command;
}

// Returns standard output only; the exit status is dropped, and a pipe that cannot be opened gives
// an empty string.
std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer;
  size_t count;
  while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), count);
  pclose(pipe);
  return output;
}

bool TmuxMissing() { return CommandOutput("command -v tmux").empty(); }

void TerminalTest::SetUp() {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
}

TerminalSession::TerminalSession(const std::string& directory, const std::string& command,
                                 const SessionOptions& options)
    : ResultDir(MakeResultDir()), RowCount(options.Rows) {
  const std::string results = ShellQuote(ResultDir);
  const std::string gate = options.RecordOutput ? "while [ ! -e " + results + "/go ]; do sleep 0.02; done; " : "";
  // The inner quoting leaves $$ to the inner sh, whose number stays valid for a program it execs.
  // The status goes to rc.tmp and is renamed to rc after the settings are saved, so once rc exists
  // both files are complete. The script then waits at `read line` for WrapsAfter's Enter, prints
  // 100 zeros, and sleeps to keep the pane open for captures.
  const std::string script = "cd " + ShellQuote(directory) + " && " + gate + "sh -c " +
                             ShellQuote("echo $$ > " + results + "/pid; " + command) + "; echo $? > " + results +
                             "/rc.tmp; stty -a > " + results + "/stty; mv " + results + "/rc.tmp " + results +
                             "/rc; read line; printf '%0100d\\n' 0; touch " + results + "/wrapped; exec sleep 600";
  Tmux("new-session -d -x 80 -y " + std::to_string(RowCount) + " " + ShellQuote(script));
  if (options.RecordOutput) {
    // pipe-pane is in place once tmux has answered; only then may the command start.
    Tmux("pipe-pane -o " + ShellQuote("cat > " + ShellQuote(ResultDir + "/raw")));
    std::ofstream(ResultDir + "/go").put('\n');
  }
}

TerminalSession::~TerminalSession() {
  // The server must end before the directory goes, because its socket lies there. The error_code
  // form of remove_all reports a failed removal without throwing from the destructor.
  Tmux("kill-server 2>/dev/null");
  std::error_code error;
  std::filesystem::remove_all(ResultDir, error);
}

// A socket per session means a server per session, so kill-server ends no other; /dev/null keeps
// the user's tmux configuration out.
std::string TerminalSession::Tmux(const std::string& arguments) const {
  // The server's socket lies in the result directory, so that it goes with it.
  return CommandOutput("tmux -f /dev/null -S " + ShellQuote(ResultDir + "/socket") + " " + arguments);
}

int TerminalSession::WaitForExit() const {
  const std::string rc = ResultDir + "/rc";
  // -1 means that the command did not end within the time limit.
  if (!WaitUntil([&] { return Exists(rc); })) return -1;
  // The command has ended, but tmux may not have read its last output yet:
  // waits until the pane and the recording stop changing.
  std::string last;
  // `now` is never empty, as it ends in the recording's size, so the first pass cannot match and
  // at least two captures are compared.
  WaitUntil([&] {
    std::string now = Tmux("capture-pane -p") + std::to_string(RecordedOutput().size());
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return std::atoi(ReadWholeFile(rc).c_str());
}

bool TerminalSession::WaitForText(const std::string& text) const {
  return WaitUntil([&] { return Shows(text); });
}

// Searches row by row, so text that wraps onto the next row is not found.
bool TerminalSession::Shows(const std::string& text) const {
  for (const std::string& row : Rows())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> TerminalSession::Rows() const {
  std::vector<std::string> rows;
  std::stringstream stream(Tmux("capture-pane -p"));
  for (std::string line; std::getline(stream, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  // Pads with empty rows, so that indexes below RowCount are valid even when the capture has fewer
  // lines.
  rows.resize(static_cast<size_t>(RowCount));
  return rows;
}

std::string TerminalSession::History() const { return Tmux("capture-pane -p -S -"); }

std::string TerminalSession::CaptureWithEscapes() const { return Tmux("capture-pane -p -e"); }

std::string TerminalSession::PaneValue(const std::string& format) const {
  std::string value = Tmux("display-message -p " + ShellQuote(format));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

std::string TerminalSession::RecordedOutput() const { return ReadWholeFile(ResultDir + "/raw"); }

std::string TerminalSession::TerminalStateAfter() const { return ReadWholeFile(ResultDir + "/stty"); }

int TerminalSession::ProgramPid() const {
  int pid = -1;
  // The shell creates the file before writing the number, so a read that finds no number counts as
  // not ready yet.
  WaitUntil([&] {
    std::ifstream in(ResultDir + "/pid");
    return in >> pid && pid > 0;
  });
  return pid > 0 ? pid : -1;
}

// tmux looks up key names here, so "Enter" presses that key; Type's -l sends the same word as five
// letters.
void TerminalSession::SendKey(const std::string& key) const { Tmux("send-keys " + ShellQuote(key)); }

void TerminalSession::Type(const std::string& text) const { Tmux("send-keys -l " + ShellQuote(text)); }

void TerminalSession::Paste(const std::string& text) const {
  // The escaped semicolon reaches tmux as its own command separator. -p adds bracketed paste codes
  // if the program asked for them, and -d deletes the buffer afterwards.
  Tmux("set-buffer -- " + ShellQuote(text) + " \\; paste-buffer -p -d");
}

// Call it only after the command has ended, or the Enter goes to the program instead of the
// script's `read line`. In a pane 80 columns wide the 100 zeros fill one row and leave 20 on the
// next if the terminal still wraps.
bool TerminalSession::WrapsAfter() const {
  SendKey("Enter");
  WaitUntil([&] { return Exists(ResultDir + "/wrapped"); });
  const std::vector<std::string> rows = Rows();
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i] == std::string(80, '0') && rows[i + 1] == std::string(20, '0')) return true;
  return false;
}

void ExpectTerminalHandedBack(const TerminalSession& session) {
  std::set<std::string> words;
  std::stringstream state(session.TerminalStateAfter());
  for (std::string word; state >> word;) words.insert(word);
  // stty writes a flag that is off with a leading dash, so each must appear as "echo" and not as
  // "-echo".
  for (const std::string flag : {"icanon", "echo", "isig", "icrnl", "opost", "ixon", "iexten"}) {
    EXPECT_EQ(words.count(flag), 1u) << flag;
    EXPECT_EQ(words.count("-" + flag), 0u) << flag;
  }
  EXPECT_EQ(session.PaneValue("#{cursor_flag}"), "1");
  EXPECT_EQ(session.PaneValue("#{alternate_on}"), "0");
  EXPECT_EQ(session.PaneValue("#{wrap_flag}"), "1");
  // Must precede the capture below, as this call makes the script print the line whose colours are
  // examined.
  EXPECT_TRUE(session.WrapsAfter());
  // The line printed after the end is in the terminal's own colours.
  bool found = false;
  for (const auto& row : ParseColouredCapture(session.CaptureWithEscapes())) {
    if (row.size() < 80 || row[0].Text != "0" || row[79].Text != "0") continue;
    found = true;
    int coloured = 0;
    for (const ColouredCell& cell : row) coloured += cell.Foreground != -1 || cell.Background != -1;
    EXPECT_EQ(coloured, 0) << "cells of the line after the end not in the terminal's own colours";
  }
  EXPECT_TRUE(found) << "no line printed after the end";
}

// Colours carry over from one row to the next until an SGR sequence changes them. For ESC[31mA,
// `end` is 4, the parameters are "31", and parsing resumes at 5 with A in foreground 31. Other
// sequences are skipped, one without a final letter ends the parse, and a closing newline leaves
// an empty last row.
std::vector<std::vector<ColouredCell>> ParseColouredCapture(const std::string& capture) {
  std::vector<std::vector<ColouredCell>> rows(1);
  int foreground = -1, background = -1;
  for (size_t i = 0; i < capture.size();) {
    unsigned char ch = static_cast<unsigned char>(capture[i]);
    if (ch == '\n') {
      rows.emplace_back();
      ++i;
    } else if (ch == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') ApplySgr(capture.substr(i + 2, end - i - 2), foreground, background);
      i = end + 1;
    } else {
      // Keeps the bytes of one UTF-8 character in one cell; a lead byte of 0xE2 takes three.
      size_t length = Utf8Length(ch);
      rows.back().push_back({capture.substr(i, length), foreground, background});
      i += length;
    }
  }
  return rows;
}

}  // namespace cartola
