// Signals while the program waits for a key, in a real terminal (tmux,
// 80 x 25): whatever ends it, the terminal is handed back as it was (line
// mode and echo, signal keys, visible cursor, default colours, wrapping) and
// no file has changed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/file_snapshot.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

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

class SignalsInTerminal : public TerminalTest {};

void RunSignalCase(const KeyWaitCase& wait, const SignalCase& signalCase) {
  SCOPED_TRACE(std::string(wait.Name) + " / " + signalCase.Name);
  TempDir dir;
  InesFixture fixture;
  fixture.WithTitle = true;
  fixture.Title = "Kept";
  WriteFileBytes("game.nes", MakeInes(fixture));
  WriteFileBytes("game.ffe", MakeFfe(16384, "Kept"));
  const FileSnapshot before = SnapshotTree(dir.Path);

  TerminalSession session(dir.Path, "ulimit -c 0; exec " + CartolaCommand(wait.Arguments));
  const int pid = session.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(session.WaitForText("Cartola v3.40"));
  for (const std::string& key : wait.Keys) {
    if (key.rfind("text:", 0) == 0) {
      session.Type(key.substr(5));
    } else {
      session.SendKey(key);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  ASSERT_TRUE(session.WaitForText(wait.Shows));
  kill(pid, signalCase.Number);
  EXPECT_EQ(session.WaitForExit(), 128 + signalCase.Number);
  ExpectTerminalHandedBack(session);
  for (const std::string& path : ChangedPaths(before, SnapshotTree(dir.Path)))
    EXPECT_EQ(path, wait.Target) << "changed: " << path;
}

TEST_F(SignalsInTerminal, EndingSignalsAtEveryKeyWait) {
  for (const KeyWaitCase& wait : Waits)
    for (const SignalCase& signalCase : Signals) RunSignalCase(wait, signalCase);
}

TEST_F(SignalsInTerminal, CrashSignalsInTheEditor) {
  for (const SignalCase& signalCase : CrashSignals) RunSignalCase(Waits[0], signalCase);
}

}  // namespace

}  // namespace cartola
