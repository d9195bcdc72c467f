// Signals while the program waits for a key, in a real terminal (tmux,
// 80 x 25): whatever ends it, the terminal is handed back as it was (line
// mode and echo, signal keys, visible cursor, default colours, wrapping) and
// no file has changed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_snapshot.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

const std::string Binary = CARTOLA_BINARY;

// A wait of the program: the command line, the keys that lead there, and a
// text that shows once it waits.
struct KeyWaitCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::vector<std::string> Keys;  // tmux key names, or "text:" and literal text
  const char* Shows;
  const char* Target = "";  // a file the tool writes before it waits
};

const KeyWaitCase Waits[] = {
    {"editor form after a change", {"e", "game.nes"}, {"Down", "Down", "Down", "Enter"}, "Vertical"},
    {"title dialog with typed text", {"e", "game.nes"}, {"Enter", "text:Unsaved"}, "Unsaved"},
    {"confirmation box", {"e", "game.nes"}, {"DC"}, "Are you sure"},
    {"question after a convert", {"c", "game.ffe"}, {}, " Yes ", "game.nes"},
};

struct SignalCase {
  const char* Name;
  int Number;
};

const SignalCase Signals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
// Signals of a crash, tried on one wait.
const SignalCase CrashSignals[] = {{"SIGQUIT", SIGQUIT}, {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT}};

bool TmuxMissing() { return CommandOutput("command -v tmux").empty(); }

int ReadPid(const std::string& path) {
  for (int step = 0; step < 200; ++step) {
    std::ifstream in(path);
    int pid = 0;
    if (in >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return -1;
}

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::stringstream stream(text);
  for (std::string word; stream >> word;) words.insert(word);
  return words;
}

void ExpectTerminalHandedBack(const TerminalSession& session) {
  const std::set<std::string> words = Words(TerminalStateAfter(session));
  for (const std::string flag : {"icanon", "echo", "isig", "icrnl", "opost", "ixon", "iexten"}) {
    EXPECT_EQ(words.count(flag), 1u) << flag;
    EXPECT_EQ(words.count("-" + flag), 0u) << flag;
  }
  EXPECT_EQ(PaneValue(session, "#{cursor_flag}"), "1");
  EXPECT_EQ(PaneValue(session, "#{alternate_on}"), "0");
  EXPECT_TRUE(TerminalWrapsAfter(session));
  // The line printed after the end is in the terminal's own colours.
  bool found = false;
  for (const auto& row : ParseColouredCapture(CaptureWithEscapes(session))) {
    if (row.size() < 80 || row[0].Text != "0" || row[79].Text != "0") continue;
    found = true;
    for (const ColouredCell& cell : row) {
      EXPECT_EQ(cell.Foreground, -1);
      EXPECT_EQ(cell.Background, -1);
    }
  }
  EXPECT_TRUE(found) << "no line printed after the end";
}

// Ends the tmux server also when an assertion leaves the case early.
struct SessionGuard {
  const TerminalSession& Session;
  ~SessionGuard() { EndSession(Session); }
};

void RunSignalCase(const KeyWaitCase& wait, const SignalCase& signalCase) {
  SCOPED_TRACE(std::string(wait.Name) + " / " + signalCase.Name);
  TempDir dir;
  InesFixture fixture;
  fixture.WithTitle = true;
  fixture.Title = "Kept";
  WriteFileBytes("game.nes", MakeInes(fixture));
  WriteFileBytes("game.ffe", MakeFfe(16384, "Kept"));
  const FileSnapshot before = SnapshotTree(dir.Path);
  const std::string pidFile = dir.Path + ".pid";  // beside the directory, not in it

  std::string program = "exec " + ShellQuote(Binary);
  for (const std::string& argument : wait.Arguments) program += " " + ShellQuote(argument);
  const std::string command = "ulimit -c 0; sh -c " + ShellQuote("echo $$ > " + ShellQuote(pidFile) + "; " + program);
  TerminalSession session = StartSession(dir.Path, command);
  SessionGuard guard{session};
  const int pid = ReadPid(pidFile);
  std::remove(pidFile.c_str());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForText(session, "Cartola v3.40"));
  for (const std::string& key : wait.Keys) {
    const bool literal = key.rfind("text:", 0) == 0;
    SendKeys(session, literal ? key.substr(5) : key, literal);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  ASSERT_TRUE(WaitForText(session, wait.Shows));
  kill(pid, signalCase.Number);
  EXPECT_EQ(WaitForExit(session), 128 + signalCase.Number);
  ExpectTerminalHandedBack(session);
  for (const std::string& path : ChangedPaths(before, SnapshotTree(dir.Path)))
    EXPECT_EQ(path, wait.Target) << "changed: " << path;
}

TEST(SignalsInTerminal, EndingSignalsAtEveryKeyWait) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  for (const KeyWaitCase& wait : Waits)
    for (const SignalCase& signalCase : Signals) RunSignalCase(wait, signalCase);
}

TEST(SignalsInTerminal, CrashSignalsInTheEditor) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  for (const SignalCase& signalCase : CrashSignals) RunSignalCase(Waits[0], signalCase);
}

}  // namespace

}  // namespace cartola
