#include "support/terminal_session.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace cartola {

namespace {

constexpr int WaitSteps = 200;  // of 50 ms: ten seconds at most
constexpr std::chrono::milliseconds WaitStep(50);

std::string Tmux(const TerminalSession& session) {
  return "tmux -f /dev/null -L " + ShellQuote(session.Socket) + " ";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string UniqueName() {
  static std::atomic<int> counter{0};
  return "cartola-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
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

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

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

TerminalSession StartSession(const std::string& directory, const std::string& command) {
  TerminalSession session;
  session.Socket = UniqueName();
  session.ResultDir = std::filesystem::temp_directory_path() / session.Socket;
  std::filesystem::create_directories(session.ResultDir);
  const std::string results = ShellQuote(session.ResultDir);
  const std::string script = "cd " + ShellQuote(directory) + " && " + command +
                             "; echo $? > " + results + "/rc.tmp; stty -a > " + results +
                             "/stty; mv " + results + "/rc.tmp " + results +
                             "/rc; read line; printf '%0100d\\n' 0; touch " + results +
                             "/wrapped; exec sleep 600";
  std::system((Tmux(session) + "new-session -d -x 80 -y 25 " + ShellQuote(script)).c_str());
  return session;
}

int WaitForExit(const TerminalSession& session) {
  const std::string rc = session.ResultDir + "/rc";
  for (int step = 0; step < WaitSteps && !Exists(rc); ++step) std::this_thread::sleep_for(WaitStep);
  if (!Exists(rc)) return -1;
  return std::atoi(ReadWholeFile(rc).c_str());
}

bool WaitForText(const TerminalSession& session, const std::string& text) {
  for (int step = 0; step < WaitSteps; ++step) {
    for (const std::string& row : CaptureRows(session))
      if (row.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(WaitStep);
  }
  return false;
}

std::vector<std::string> CaptureRows(const TerminalSession& session) {
  std::string capture = CommandOutput(Tmux(session) + "capture-pane -p");
  std::vector<std::string> rows;
  std::stringstream stream(capture);
  std::string line;
  while (std::getline(stream, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  rows.resize(25);
  return rows;
}

std::string CaptureWithEscapes(const TerminalSession& session) {
  return CommandOutput(Tmux(session) + "capture-pane -p -e");
}

std::string PaneValue(const TerminalSession& session, const std::string& format) {
  std::string value = CommandOutput(Tmux(session) + "display-message -p " + ShellQuote(format));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

std::string TerminalStateAfter(const TerminalSession& session) {
  return ReadWholeFile(session.ResultDir + "/stty");
}

void SendKeys(const TerminalSession& session, const std::string& keys, bool literal) {
  std::system((Tmux(session) + "send-keys " + (literal ? "-l " : "") + ShellQuote(keys)).c_str());
}

bool TerminalWrapsAfter(const TerminalSession& session) {
  SendKeys(session, "Enter");
  const std::string marker = session.ResultDir + "/wrapped";
  for (int step = 0; step < WaitSteps && !Exists(marker); ++step) std::this_thread::sleep_for(WaitStep);
  std::vector<std::string> rows = CaptureRows(session);
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i] == std::string(80, '0') && rows[i + 1] == std::string(20, '0')) return true;
  return false;
}

void EndSession(const TerminalSession& session) {
  std::system((Tmux(session) + "kill-server 2>/dev/null").c_str());
  std::error_code error;
  std::filesystem::remove_all(session.ResultDir, error);
}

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
      size_t length = Utf8Length(ch);
      rows.back().push_back({capture.substr(i, length), foreground, background});
      i += length;
    }
  }
  return rows;
}

}  // namespace cartola
