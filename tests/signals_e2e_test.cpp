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

// --- Ctrl-Z: stopped with the terminal given back, continued whole --------------

// The rows of the editor's frame stand together: its top, 19 rows inside, its bottom.
bool EditorIsWhole(const TerminalSession& session) {
  const std::vector<std::string> rows = session.Rows();
  for (size_t top = 0; top + 20 < rows.size(); ++top) {
    if (rows[top].find("Cartola v3.40") == std::string::npos) continue;
    bool whole = rows[top + 20].rfind("\xE2\x95\x9A", 0) == 0;  // the bottom corner
    for (size_t row = top + 1; row < top + 20; ++row) whole = whole && rows[row].rfind("\xE2\x95\x91", 0) == 0;
    return whole && rows[top + 8].find("Vertical") != std::string::npos;
  }
  return false;
}

TEST_F(SignalsInTerminal, CtrlZStopsTheEditorAndFgBringsItBackWhole) {
  struct StopCase {
    const char* Name;
    bool FromOutside;  // SIGTSTP sent by another process, not the key
  };
  for (const StopCase& stop : {StopCase{"Ctrl-Z", false}, StopCase{"SIGTSTP from outside", true}}) {
    SCOPED_TRACE(stop.Name);
    TempDir dir;
    WriteFileBytes("game.nes", MakeInes(InesFixture{}));
    const FileSnapshot before = SnapshotTree(dir.Path);
    TerminalSession session(dir.Path, "PS1='$ ' exec bash --norc --noprofile -i");
    ASSERT_TRUE(session.WaitForText("$"));
    session.Type(CartolaCommand({"e", "game.nes"}));
    session.SendKey("Enter");
    ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title"));
    for (const char* key : {"Down", "Down", "Down", "Enter"}) session.SendKey(key);
    ASSERT_TRUE(session.WaitForText("Vertical"));

    if (stop.FromOutside) {
      const std::string child = CommandOutput("pgrep -P " + std::to_string(session.ProgramPid()));
      ASSERT_FALSE(child.empty());
      kill(std::stoi(child), SIGTSTP);
    } else {
      session.SendKey("C-z");
    }
    ASSERT_TRUE(session.WaitForText("Stopped"));
    // The shell works in its own modes: line editing, echo, signal keys.
    session.Type("stty -a | tr ' ' '\\n' | grep -c -x -e -icanon -e -echo -e -isig | sed 's/^/raw-flags-/'");
    session.SendKey("Enter");
    ASSERT_TRUE(session.WaitForText("raw-flags-0"));

    session.Type("fg");
    session.SendKey("Enter");
    EXPECT_TRUE(WaitUntil([&] { return EditorIsWhole(session); }));
    // It takes keys again: Esc asks about the change, No keeps editing.
    session.SendKey("Escape");
    ASSERT_TRUE(session.WaitForText("Discard the changes?"));
    session.SendKey("Enter");
    ASSERT_TRUE(WaitUntil([&] { return !session.Shows("Discard the changes?") && EditorIsWhole(session); }));
    for (const char* key : {"Escape", "Left", "Enter"}) session.SendKey(key);
    ASSERT_TRUE(session.WaitForText("Image NOT saved."));
    session.Type("exit");
    session.SendKey("Enter");
    EXPECT_EQ(session.WaitForExit(), 0);
    ExpectTerminalHandedBack(session);
    EXPECT_EQ(SnapshotTree(dir.Path), before);
  }
}

}  // namespace

}  // namespace cartola
