// Signals while the program waits for a key, in a real terminal (tmux,
// 80 x 25): whatever ends it, the terminal is handed back as it was (line
// mode and echo, signal keys, visible cursor, default colours, wrapping) and
// no file has changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_snapshot.h"
#include "support/piped_run.h"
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

  // The program passes a crash signal on to the handler that was there
  // before its own: in a sanitized build the sanitizer's, whose report would
  // end the run in place of the signal.
  TerminalSession session(dir.Path,
                          "ulimit -c 0; export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0; exec " +
                              CartolaCommand(wait.Arguments));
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

// --- Signals and limits in the middle of a run ------------------------------------

// An NES 2.0 image of 3839 program pages (60 MB), sparse: a convert of it
// holds its temporary file long enough to be seen.
void MakeLargeImage(const std::string& path) {
  Bytes header = {0x4E, 0x45, 0x53, 0x1A, 0xFF, 0, 0, 0x08, 0, 0x0E, 0, 0, 0, 0, 0, 0};
  WriteFileBytes(path, header);
  std::filesystem::resize_file(path, 16 + 0xEFFull * 16384);
}

std::vector<std::string> HiddenEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

// Starts "cartola c big.nes" in `dir`, input and output on /dev/null, no core file.
pid_t StartConvert(const std::string& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  for (int stream = 0; stream <= 2; ++stream) dup2(null, stream);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (chdir(dir.c_str()) == 0) execl(CARTOLA_BINARY, CARTOLA_BINARY, "c", "big.nes", static_cast<char*>(nullptr));
  _exit(127);
}

TEST(SignalsInARun, AnEndingSignalDuringAConvertLeavesNoTemporaryFile) {
  for (const SignalCase& signalCase :
       {SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGQUIT", SIGQUIT}}) {
    SCOPED_TRACE(signalCase.Name);
    TempDir dir;
    MakeLargeImage(dir.Path + "/big.nes");
    int caught = 0;
    // Each try sends the signal once the temporary file is there; a convert
    // that ends before it shows is tried again.
    for (int attempt = 0; attempt < 30 && caught < 3; ++attempt) {
      const pid_t pid = StartConvert(dir.Path);
      int status = 0;
      bool ended = false;
      while (!ended && HiddenEntries(dir.Path).empty()) ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) {
        kill(pid, signalCase.Number);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ++caught;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalCase.Number) << "status " << status;
      }
      EXPECT_EQ(HiddenEntries(dir.Path), std::vector<std::string>{});
      std::filesystem::remove(dir.Path + "/big.ffe");
    }
    EXPECT_GT(caught, 0) << "no convert was seen with its temporary file";
  }
}

TEST(SignalsInARun, AWriteOverTheFileSizeLimitFailsLikeAFullDisk) {
  TempDir dir;
  const std::string scratch = MakeFreshDirectory("cartola-limit");
  const std::string work = dir.Path + "/work";
  std::filesystem::create_directory(work);
  InesFixture fixture;
  fixture.Prg = 8;
  WriteFileBytes(work + "/game.nes", MakeInes(fixture));
  const FileSnapshot before = SnapshotTree(work);
  const PipedRun run = RunCartolaPiped(scratch, work, {"c", "game.nes"}, "", "ulimit -f 64;");
  std::filesystem::remove_all(scratch);
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  EXPECT_NE(run.Output.find("cartola: Cannot write target file: game.ffe"), std::string::npos) << run.Output;
  EXPECT_EQ(SnapshotTree(work), before) << "a file was left or changed";
}

TEST_F(SignalsInTerminal, TheEditorOverTheFileSizeLimitShowsTheErrorAndGivesTheTerminalBack) {
  TempDir dir;
  InesFixture fixture;
  fixture.Prg = 8;  // 128 KB: the title block goes past the limit
  WriteFileBytes("game.nes", MakeInes(fixture));
  const FileSnapshot before = SnapshotTree(dir.Path);
  TerminalSession session(dir.Path, "ulimit -f 64; exec " + CartolaCommand({"e", "game.nes"}));
  ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title"));
  session.SendKey("Enter");
  session.Type("Over");
  session.SendKey("Enter");
  for (const char* key : {"Up", "Up", "Enter"}) session.SendKey(key);
  EXPECT_TRUE(session.WaitForText("An error occured while writing the image Header."));
  EXPECT_EQ(session.WaitForExit(), 1);
  ExpectTerminalHandedBack(session);
  EXPECT_EQ(SnapshotTree(dir.Path), before);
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
