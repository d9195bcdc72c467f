// A run killed (kill -9) at any file call of a split over a set, or of the
// editor's save of a set: nothing of the set is lost, every hidden file
// left says by its name what it stands for, the next run names each one on
// standard error, and the recovery the manual gives ("After a crash or
// power loss") puts the old set back byte for byte.
//
// The kill is made in-process on the real disk: a file system that, from
// its Nth call on, does nothing more and unwinds the run at once, so no
// step of the run's own clean-up is taken, as after a real kill.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/file_system.h"
#include "platform/name_locks.h"
#include "support/file_snapshot.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/piped_run.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/tools.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

struct Killed {};

// Passes calls on until `callsLeft` run out; then the process is gone.
class KilledFileSystem final : public FileSystem {
 public:
  explicit KilledFileSystem(int calls) : Inner(FileSystemInUse()), CallsLeft(calls) {
    Replaced = InstallFileSystem(this);
  }
  ~KilledFileSystem() override { InstallFileSystem(Replaced); }
  bool Dead() const { return CallsLeft < 0; }

  FileError Open(const std::string& p, FileAccess a, FileHandle& h, FileStatus& s) override {
    return Call() ? Inner.Open(p, a, h, s) : IoError;
  }
  FileError CreateNew(const std::string& p, FileHandle& h, FileStatus& s) override {
    return Call() ? Inner.CreateNew(p, h, s) : IoError;
  }
  FileError Read(FileHandle h, void* b, int64_t c, int64_t o, int64_t& m) override {
    m = 0;
    return Call() ? Inner.Read(h, b, c, o, m) : IoError;
  }
  FileError Write(FileHandle h, const void* b, int64_t c, int64_t o, int64_t& m) override {
    m = 0;
    return Call() ? Inner.Write(h, b, c, o, m) : IoError;
  }
  FileError CopyRange(FileHandle f, int64_t fo, FileHandle t, int64_t to, int64_t c, int64_t& m) override {
    m = 0;
    return Call() ? Inner.CopyRange(f, fo, t, to, c, m) : IoError;
  }
  FileError StatHandle(FileHandle h, FileStatus& s) override { return Call() ? Inner.StatHandle(h, s) : IoError; }
  FileError CopyOwnerAndMode(FileHandle f, FileHandle t) override {
    return Call() ? Inner.CopyOwnerAndMode(f, t) : IoError;
  }
  FileError Truncate(FileHandle h, int64_t l) override { return Call() ? Inner.Truncate(h, l) : IoError; }
  // A close may run in a destructor, where no run can be unwound: a kill that
  // falls on it takes effect at the next call (the system closes a killed
  // process's files all the same).
  FileError Close(FileHandle h) override {
    if (CallsLeft == 0) return Inner.Close(h);
    return Call() ? Inner.Close(h) : IoError;
  }
  FileError Sync(FileHandle h) override { return Call() ? Inner.Sync(h) : IoError; }
  FileError SyncDirectory(const std::string& p) override { return Call() ? Inner.SyncDirectory(p) : IoError; }
  FileError Lock(const std::string& p, FileHandle& h) override { return Call() ? Inner.Lock(p, h) : IoError; }
  FileError Unlock(const std::string& p, FileHandle h) override { return Call() ? Inner.Unlock(p, h) : IoError; }
  FileError Stat(const std::string& p, Links l, FileStatus& s) override {
    return Call() ? Inner.Stat(p, l, s) : IoError;
  }
  FileError CheckReadable(const std::string& p) override { return Call() ? Inner.CheckReadable(p) : IoError; }
  FileError Erase(const std::string& p) override { return Call() ? Inner.Erase(p) : IoError; }
  FileError Rename(const std::string& f, const std::string& t) override {
    return Call() ? Inner.Rename(f, t) : IoError;
  }
  FileError ListDirectory(const std::string& p, const DirectoryVisitor& v) override {
    return Call() ? Inner.ListDirectory(p, v) : IoError;
  }
  std::string ProgramPath(const std::string& a) override { return Inner.ProgramPath(a); }
  std::string StoredName(const std::string& p) override { return Inner.StoredName(p); }

 private:
  // False once dead; the call that finds the process gone unwinds the run
  // (later ones, from the unwinding, just fail).
  bool Call() {
    if (CallsLeft-- > 0) return true;
    if (CallsLeft == -1) throw Killed{};
    return false;
  }
  FileSystem& Inner;
  FileSystem* Replaced = nullptr;
  int CallsLeft;
};

struct CrashCase {
  const char* Name;
  std::function<void()> MakeFiles;  // the old set, and what the run reads
  std::vector<std::string> Arguments;
  std::string Keys;       // in-process
  std::string PipedKeys;  // the same, as a terminal sends them
};

// A new title, then mirroring switched and the set saved: both of its files change.
template <class Keys>
std::string RetitleAndSave() {
  return Keys::Enter + "Renamed" + Keys::Enter + Keys::Down + Keys::Down + Keys::Down + Keys::Enter + Keys::Down +
         Keys::Down + Keys::Down + Keys::Down + Keys::Down + Keys::Enter;
}

struct InProcessKeys {
  static inline const std::string& Enter = keys::Enter;
  static inline const std::string& Down = keys::Down;
};
struct TerminalKeys {
  static inline const std::string& Enter = terminal_keys::Enter;
  static inline const std::string& Down = terminal_keys::Down;
};

const std::string Prm = "H             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";

std::vector<CrashCase> Cases() {
  auto oldSet = [] {
    WriteFileBytes("game.prm", Bytes(Prm.begin(), Prm.end()));
    WriteFileBytes("game.prg", PatternBytes(16384, 1));
    WriteFileBytes("game.chr", PatternBytes(8192, 2));
    WriteFileBytes("game.nam", TitleBlockOf("Old title"));
  };
  return {
      {"split over a set",
       [oldSet] {
         oldSet();
         WriteFileBytes("game.nes", MakeInes({2, 1, 0x01, 0, true, "New title", 0}));
       },
       {"s", "game.nes"},
       "",
       ""},
      {"split of an untitled image over a titled set",
       [oldSet] {
         oldSet();
         WriteFileBytes("game.nes", MakeInes({1, 0, 0x10, 0, false, "", 0}));
       },
       {"s", "game.nes"},
       "",
       ""},
      {"editor's save of a set",
       oldSet,
       {"e", "game.prm"},
       RetitleAndSave<InProcessKeys>(),
       RetitleAndSave<TerminalKeys>()},
  };
}

bool IsSetFile(const std::string& name) {
  return name == "game.prm" || name == "game.prg" || name == "game.chr" || name == "game.nam";
}

// The recovery of the manual. While the old copy of the set's .prm is
// there, the run was not through: each old copy goes back in its place.
// Either way, what is left of the hidden files is removed. True when the
// old set was put back.
bool Recover(const std::string& dir) {
  const bool putBack = fs::exists(dir + "/.cartola-old.game.prm");
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (putBack && name.rfind(".cartola-old.", 0) == 0) fs::rename(entry.path(), dir + "/" + name.substr(13));
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".cartola-", 0) == 0) fs::remove(entry.path());
  }
  return putBack;
}

FileSnapshot SetFiles(const FileSnapshot& files) {
  FileSnapshot set;
  for (const auto& [path, what] : files)
    if (IsSetFile(path)) set[path] = what;
  return set;
}

TEST(CrashLeftovers, AKilledRunLosesNothingAndTheManualsRecoveryPutsTheSetBack) {
  for (const CrashCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    FileSnapshot done;  // the set as the run leaves it when it is not killed
    {
      TempDir dir;
      c.MakeFiles();
      RunToolToEnd(c.Arguments, c.Keys, RunNamedTool);
      done = SnapshotTree(dir.Path);
    }
    int kills = 0;
    for (int calls = 0;; ++calls) {
      SCOPED_TRACE("killed at call " + std::to_string(calls));
      TempDir scratch;
      TempDir dir;
      c.MakeFiles();
      const FileSnapshot before = SnapshotTree(dir.Path);
      bool killed = false;
      {
        KilledFileSystem files(calls);
        try {
          RunToolToEnd(c.Arguments, c.Keys, RunNamedTool);
        } catch (const Killed&) {
          killed = true;
        }
      }
      // What the killed process held goes with it.
      for (int i = 0; i < 64; ++i) ReleaseEndingSignals();
      UnlockAllNames();
      if (!killed) {
        ASSERT_GT(kills, 0) << "the run was never killed";
        ASSERT_FALSE(ChangedPaths(SetFiles(before), SetFiles(SnapshotTree(dir.Path))).empty())
            << "the run changed nothing";
        break;
      }
      ++kills;
      const FileSnapshot crashed = SnapshotTree(dir.Path);
      std::vector<std::string> leftovers;
      for (const auto& [path, what] : crashed) {
        if (path.rfind(".cartola-lock.", 0) == 0) continue;
        if (path.rfind(".cartola-", 0) == 0) {
          leftovers.push_back(path);
          const bool named = path.rfind(".cartola-new.", 0) == 0 || path.rfind(".cartola-old.", 0) == 0;
          EXPECT_TRUE(named && IsSetFile(path.substr(13))) << "a hidden file that does not say what it is: " << path;
        }
      }
      // The next run names every leftover.
      if (!leftovers.empty()) {
        const std::string copy = scratch.Path + "/next";
        fs::copy(dir.Path, copy);
        const PipedRun next = RunCartolaPiped(scratch.Path, copy, c.Arguments, c.PipedKeys);
        for (const std::string& leftover : leftovers)
          EXPECT_NE(next.Output.find("cartola: " + leftover + " holds "), std::string::npos) << next.Output;
      }
      const bool putBack = Recover(dir.Path);
      const FileSnapshot recovered = SnapshotTree(dir.Path);
      for (const std::string& path : ChangedPaths(before, recovered))
        if (putBack || recovered != done) ADD_FAILURE() << "the recovery left a set neither old nor new: " << path;
    }
  }
}

}  // namespace

}  // namespace cartola
