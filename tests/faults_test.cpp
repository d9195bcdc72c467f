// Failing writes, creates, renames and closes at every point of every tool
// that writes files: the run always ends through the stop, with exit code 1
// after an error box and 0 otherwise; the source and every other file stay
// as they were; each new file's target holds either its old bytes or the
// whole new file, never part of one, and no temporary file is left; the ROM
// data of an image edited in place stays whole; and a run whose files came
// out otherwise than without the fault says so on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/stop.h"
#include "support/failing_file_system.h"
#include "support/file_snapshot.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/tools.h"

namespace cartola {

namespace {

const std::string Prm = "V             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";

// One tool run over freshly made files.
struct FaultScenario {
  const char* Name;
  std::function<void()> MakeFiles;
  std::vector<std::string> Arguments;
  std::string Keys;
  std::function<void()> Tool;
  std::vector<std::string> Targets;   // files the tool may write
  std::string EditedImage;            // an image written in place ("" for none)
  size_t RomFrom = 0, RomLength = 0;  // the edited image's ROM data
  const char* FailureText;            // what the screen shows when a write failed
  // The run writes several files in one step, or changes one in place in
  // several: a fault leaves every target as before or every target as the
  // run without a fault left it.
  bool AllOrNone = false;
  // An in-place write whose failure puts the old bytes back: the image is
  // byte for byte as before or as without the fault, or the message says
  // what it holds.
  bool PutBack = false;
};

Bytes TitledInes() { return MakeInes({2, 1, 0x05, 0x10, true, "Old title", 0}); }

// Files from an earlier run in the targets' places: a fault must leave them.
void WriteOldTargets(const std::vector<std::string>& names) {
  for (const std::string& name : names) WriteFileBytes(name, Bytes(333, 0x0d));
}

std::vector<FaultScenario> Scenarios() {
  // Editor keys: the title dialog with a new title, then up twice to "Save and exit".
  const std::string newTitleAndSave = keys::Enter + "New title" + keys::Enter + keys::Up + keys::Up + keys::Enter;
  // A set: mirroring and battery toggled, "Save and don't exit ", then "Save and exit       ".
  const std::string toggleAndSave =
      keys::Down + keys::Enter + keys::Down + keys::Space + keys::Down + keys::Enter + keys::Down + keys::Enter;
  const std::string answerNo = keys::Right + keys::Enter;
  const std::string removeTitleAndSave = keys::Del + keys::Esc + keys::Up + keys::Up + keys::Enter;
  return {
      {"convert iNES to FFE",
       [] {
         WriteFileBytes("game.nes", TitledInes());
         WriteOldTargets({"game.ffe"});
       },
       {"c", "game.nes"},
       answerNo,
       RunNamedTool,
       {"game.ffe"},
       "",
       0,
       0,
       "Cannot write target file: game.ffe"},
      {"convert FFE to iNES",
       [] { WriteFileBytes("game.ffe", MakeFfe(2 * 16384 + 512, "FFE title")); },
       {"c", "game.ffe"},
       answerNo,
       RunNamedTool,
       {"game.nes"},
       "",
       0,
       0,
       "Cannot write target file: game.nes"},
      {"split iNES",
       [] {
         WriteFileBytes("game.nes", TitledInes());
         WriteOldTargets({"game.prm", "game.prg", "game.chr", "game.nam"});
       },
       {"s", "game.nes"},
       "",
       RunNamedTool,
       {"game.prm", "game.prg", "game.chr", "game.nam"},
       "",
       0,
       0,
       "Cannot write target file: ",
       true},
      // The old .nam goes with the old set: the new one has no title.
      {"split untitled over a titled set",
       [] {
         WriteFileBytes("game.nes", MakeInes({2, 1, 0x01, 0, false, "", 0}));
         WriteOldTargets({"game.prm", "game.prg", "game.chr", "game.nam"});
       },
       {"s", "game.nes"},
       "",
       RunNamedTool,
       {"game.prm", "game.prg", "game.chr", "game.nam"},
       "",
       0,
       0,
       "Cannot write target file: ",
       true},
      {"join",
       [] {
         WriteFileBytes("game.prm", Bytes(Prm.begin(), Prm.end()));
         WriteFileBytes("game.prg", PatternBytes(16384 + 512, 1));
         WriteFileBytes("game.chr", PatternBytes(8192, 2));
         WriteFileBytes("game.nam", TitleBlockOf("Set title"));
         WriteOldTargets({"game.nes"});
       },
       {"j", "game.prm"},
       "",
       RunNamedTool,
       {"game.nes"},
       "",
       0,
       0,
       "Cannot write target file: game.nes"},
      {"save header",
       [] {
         WriteFileBytes("game.nes", TitledInes());
         WriteOldTargets({"game.hdr"});
       },
       {"v", "game.nes"},
       "",
       RunNamedTool,
       {"game.hdr"},
       "",
       0,
       0,
       "Cannot write target file: game.hdr"},
      {"load header",
       [] {
         WriteFileBytes("game.nes", TitledInes());
         Bytes header = MakeInes({1, 1, 0x01, 0, false, "", 0});
         header.resize(16);
         const Bytes title = TitleBlockOf("Loaded title");
         header.insert(header.end(), title.begin(), title.end());
         WriteFileBytes("new.hdr", header);
       },
       {"o", "game.nes", "new.hdr"},
       "",
       RunNamedTool,
       {"game.nes"},
       "game.nes",
       16 + 512,
       2 * 16384 + 8192,
       "Cannot write target file: game.nes",
       false,
       true},
      {"edit iNES title",
       [] { WriteFileBytes("game.nes", TitledInes()); },
       {"e", "game.nes"},
       newTitleAndSave,
       [] { RunEdit("game.nes"); },
       {"game.nes"},
       "game.nes",
       16 + 512,
       2 * 16384 + 8192,
       "An error occured while writing the image Header.",
       true},
      {"edit iNES title removed",
       [] { WriteFileBytes("game.nes", TitledInes()); },
       {"e", "game.nes"},
       removeTitleAndSave,
       [] { RunEdit("game.nes"); },
       {"game.nes"},
       "game.nes",
       16 + 512,
       2 * 16384 + 8192,
       "An error occured while writing the image Header.",
       true},
      {"edit FFE title",
       [] { WriteFileBytes("game.ffe", MakeFfe(16384, "")); },
       {"e", "game.ffe"},
       newTitleAndSave,
       [] { RunEdit("game.ffe"); },
       {"game.ffe"},
       "game.ffe",
       512,
       16384,
       "An error occured while writing the image Header.",
       true},
      {"edit Pasofami set",
       [] {
         WriteFileBytes("game.prm", Bytes(Prm.begin(), Prm.end()));
         WriteFileBytes("game.prg", PatternBytes(16384, 1));
         WriteFileBytes("game.nam", TitleBlockOf("Set title"));
       },
       {"e", "game.prm"},
       keys::Enter + "Renamed" + keys::Enter + toggleAndSave,
       [] { RunEdit("game.prm"); },
       {"game.prm", "game.nam"},
       "",
       0,
       0,
       "An error occured while writing the image Header."},
      {"edit Pasofami set, title removed",
       [] {
         WriteFileBytes("game.prm", Bytes(Prm.begin(), Prm.end()));
         WriteFileBytes("game.prg", PatternBytes(16384, 1));
         WriteFileBytes("game.nam", TitleBlockOf("Set title"));
       },
       {"e", "game.prm"},
       keys::Down + keys::Enter + keys::Up + removeTitleAndSave,
       [] { RunEdit("game.prm"); },
       {"game.prm", "game.nam"},
       "",
       0,
       0,
       "An error occured while writing the image Header.",
       true},
      {"edit Pasofami set, title into a new .nam",
       [] {
         WriteFileBytes("game.prm", Bytes(Prm.begin(), Prm.end()));
         WriteFileBytes("game.prg", PatternBytes(16384, 1));
       },
       {"e", "game.prm"},
       keys::Down + keys::Enter + keys::Up + newTitleAndSave,
       [] { RunEdit("game.prm"); },
       {"game.prm", "game.nam"},
       "",
       0,
       0,
       "An error occured while writing the image Header.",
       true},
      {"edit Pasofami set, short .nam retitled",
       [] {
         const std::string prm = "H\r\n;mapper=4\r\n" + std::string(20, '-');
         WriteFileBytes("game.prm", Bytes(prm.begin(), prm.end()));
         WriteFileBytes("game.prg", PatternBytes(16384, 1));
         WriteFileBytes("game.nam", Bytes{'S', 'h', 'o', 'r', 't', '\r', '\n'});
       },
       {"e", "game.prm"},
       keys::Down + keys::Down + keys::Enter + keys::Up + keys::Up + newTitleAndSave,
       [] { RunEdit("game.prm"); },
       {"game.prm", "game.nam"},
       "",
       0,
       0,
       "An error occured while writing the image Header.",
       true},
      {"detailed list",
       [] {
         WriteFileBytes("a.nes", TitledInes());
         WriteFileBytes("b.ffe", MakeFfe(16384, "B"));
         WriteOldTargets({"list.txt"});
       },
       {"l", "list.txt"},
       "",
       RunNamedTool,
       {"list.txt"},
       "",
       0,
       0,
       "Cannot write list file: list.txt"},
      {"simple list",
       [] { WriteFileBytes("a.nes", TitledInes()); },
       {"L:S", "list.txt"},
       "",
       RunNamedTool,
       {"list.txt"},
       "",
       0,
       0,
       "Cannot write list file: list.txt"},
  };
}

struct FaultOutcome {
  ToolEnd End;
  FileSnapshot Files;
  std::string Screen;
  int Calls = 0;  // calls made of the first call that fails
};

struct Fault {
  FileCall Call;
  int OkCalls;  // calls that go through before it fails; -1: none fails
  FileError Error = DiskFull;
  bool Once = false;  // only that one call fails
};

// An old file kept under its hidden name, left behind by a failing erase
// once the run was through, or by a failed run that could not tell its file
// was put back (a set saved twice leaves the copy of each save): the run
// names each on standard error, and only what is left besides counts.
void DropKeptOldCopies(FileSnapshot& files, const FileSnapshot& before, bool kept) {
  for (auto entry = files.begin(); entry != files.end();) {
    bool old = kept;
    for (const auto& [path, what] : before) old = old || what == entry->second;
    if (entry->first.rfind(".cartola-old.", 0) == 0 && old)
      entry = files.erase(entry);
    else
      ++entry;
  }
}

FaultOutcome RunWithFaults(const FaultScenario& scenario, const std::vector<Fault>& faults) {
  TempDir dir;
  scenario.MakeFiles();
  const FileSnapshot made = SnapshotTree(dir.Path);
  FailingFileSystem files;
  for (const Fault& fault : faults) {
    if (fault.Once)
      files.FailOnce(fault.Call, fault.OkCalls, fault.Error);
    else
      files.FailAfter(fault.Call, fault.OkCalls, fault.Error);
  }
  FaultOutcome outcome;
  outcome.End = RunToolToEnd(scenario.Arguments, scenario.Keys, scenario.Tool);
  for (const Fault& fault : faults) files.FailAfter(fault.Call, -1);
  outcome.Calls = files.Calls(faults.front().Call);
  outcome.Files = SnapshotTree(dir.Path);
  outcome.Screen = ScreenAsPlainText();
  bool erasesFail = false;
  for (const Fault& fault : faults) erasesFail = erasesFail || (fault.Call == FileCall::Erase && fault.OkCalls >= 0);
  DropKeptOldCopies(outcome.Files, made, erasesFail || outcome.End.ExitCode != ExitDone);
  return outcome;
}

bool IsTarget(const FaultScenario& scenario, const std::string& path) {
  for (const std::string& target : scenario.Targets)
    if (path == target) return true;
  return false;
}

// The bytes of a snapshot entry of a regular file ("file <mode> <bytes>").
std::string ContentOf(const FileSnapshot& files, const std::string& path) {
  auto found = files.find(path);
  if (found == files.end()) return "";
  return found->second.substr(found->second.find(' ', 5) + 1);
}

// The run ended through the stop, no file but a target changed, no
// temporary file is left, and with `clean` (when what the tool read is as
// without the fault) a new file's target holds its old bytes or the whole
// new file as the run without a fault made it.
void CheckFilesKept(const FaultScenario& scenario, const FileSnapshot& before, const FileSnapshot* clean,
                    const FaultOutcome& faulty) {
  EXPECT_TRUE(faulty.End.Stopped);
  const bool errorBox = faulty.Screen.find("Error!") != std::string::npos;
  // A list that left out a file it could not read says so on standard
  // error and ends with exit code 1 after its screen.
  const bool listLeftOut =
      scenario.FailureText == std::string("Cannot write list file: list.txt") && faulty.End.ExitCode == ExitFailed;
  EXPECT_EQ(faulty.End.ExitCode, errorBox || listLeftOut ? ExitFailed : ExitDone);
  for (const std::string& path : ChangedPaths(before, faulty.Files)) {
    EXPECT_TRUE(IsTarget(scenario, path)) << "changed: " << path;
    EXPECT_EQ(path.find(".cartola-"), std::string::npos) << "left behind: " << path;
    if (path == scenario.EditedImage || !clean) continue;
    const auto now = faulty.Files.find(path);
    const auto old = before.find(path);
    const auto whole = clean->find(path);
    const bool asBefore =
        now == faulty.Files.end() ? old == before.end() : old != before.end() && old->second == now->second;
    const bool asClean =
        now == faulty.Files.end() ? whole == clean->end() : whole != clean->end() && whole->second == now->second;
    EXPECT_TRUE(asBefore || asClean) << "half-written: " << path;
  }
  if (!scenario.EditedImage.empty()) {
    const std::string original = ContentOf(before, scenario.EditedImage);
    const std::string now = ContentOf(faulty.Files, scenario.EditedImage);
    EXPECT_EQ(now.substr(scenario.RomFrom, scenario.RomLength), original.substr(scenario.RomFrom, scenario.RomLength))
        << "the ROM data of the image was damaged";
  }
}

// Every target holds what `files` holds there (or is missing with it).
bool TargetsAsIn(const FaultScenario& scenario, const FileSnapshot& files, const FileSnapshot& now) {
  for (const std::string& target : scenario.Targets) {
    const auto was = files.find(target);
    const auto is = now.find(target);
    if ((was == files.end()) != (is == now.end())) return false;
    if (was != files.end() && was->second != is->second) return false;
  }
  return true;
}

// `together`: the fault is one failing call, so the steps that undo the
// run's changes go through, and a run that writes several files leaves them
// all as before or all as new.
void CheckOutcome(const FaultScenario& scenario, const FileSnapshot& before, const FaultOutcome& clean,
                  const FaultOutcome& faulty, bool together) {
  CheckFilesKept(scenario, before, &clean.Files, faulty);
  if (scenario.AllOrNone && together) {
    EXPECT_TRUE(TargetsAsIn(scenario, before, faulty.Files) || TargetsAsIn(scenario, clean.Files, faulty.Files))
        << "some files of the run changed and others did not";
  }
  if (scenario.PutBack) {
    const std::string now = ContentOf(faulty.Files, scenario.EditedImage);
    const bool told = faulty.Screen.find("The image is as it was.") != std::string::npos ||
                      faulty.Screen.find("The image holds") != std::string::npos ||
                      faulty.Screen.find("could not be put back") != std::string::npos;
    EXPECT_TRUE(now == ContentOf(before, scenario.EditedImage) || now == ContentOf(clean.Files, scenario.EditedImage) ||
                told)
        << "the image holds part of the new header and the screen does not say so:\n"
        << faulty.Screen;
    if (now != ContentOf(before, scenario.EditedImage) && faulty.End.ExitCode != ExitDone) {
      EXPECT_EQ(faulty.Screen.find("The image is as it was."), std::string::npos) << "told as it was, but changed";
    }
  }
  // A fault that changed the outcome is reported; one that did not may be.
  if (faulty.Files != clean.Files) {
    EXPECT_NE(faulty.Screen.find(scenario.FailureText), std::string::npos)
        << "files differ from a run without the fault, and the screen does not say so:\n"
        << faulty.Screen;
    EXPECT_EQ(faulty.End.ExitCode, ExitFailed) << "a failure reported as success";
  }
}

FileSnapshot FilesBefore(const FaultScenario& scenario) {
  TempDir dir;
  scenario.MakeFiles();
  return SnapshotTree(dir.Path);
}

// Every number of writes, creates, renames, closes and syncs (of files and
// of folders) before the fault, up to one past what the run needs, with
// copies made by the system and through the buffer. Writes, creates, closes
// and syncs fail from there on (a full disk);
// a rename fails once (a name that may not be replaced): the renames that
// put the old names back then go through.
TEST(Faults, EveryWriteCreateRenameCloseAndSyncOfEveryToolFails) {
  int injected = 0;
  const FileCall calls[] = {FileCall::Write, FileCall::Create, FileCall::Rename,
                            FileCall::Close, FileCall::Sync,   FileCall::SyncDirectory};
  for (const FaultScenario& scenario : Scenarios()) {
    for (bool inSystem : {true, false}) {
      SCOPED_TRACE(std::string(scenario.Name) + (inSystem ? ", copies by the system" : ", copies through the buffer"));
      // Without the system's copy every byte goes through the buffer.
      const Fault copyPath = {FileCall::CopyRange, inSystem ? -1 : 0, NotSupported};
      const FileSnapshot before = FilesBefore(scenario);
      const FaultOutcome clean = RunWithFaults(scenario, {{FileCall::Write, -1}, copyPath});
      ASSERT_TRUE(clean.End.Stopped);
      ASSERT_EQ(clean.Screen.find("Error!"), std::string::npos) << clean.Screen;
      ASSERT_NE(clean.Files, before) << "the run without a fault wrote nothing";
      for (FileCall call : calls) {
        SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)));
        for (int ok = 0; ok < 64; ++ok) {
          SCOPED_TRACE("calls before the fault: " + std::to_string(ok));
          const FaultOutcome faulty =
              RunWithFaults(scenario, {{call, ok, DiskFull, call == FileCall::Rename}, copyPath});
          ++injected;
          CheckOutcome(scenario, before, clean, faulty, call == FileCall::Rename);
          if (faulty.Calls <= ok) break;  // the run is over before the fault
        }
      }
    }
  }
  std::printf("%d faults injected\n", injected);
}

// Any other call that fails, at every point: what the screen says then may
// differ, and so may what a run reads (an image that cannot be read is
// passed over by the lists, a title that cannot be read is no title), but no
// file other than a target changes, none is left behind and the edited
// image's ROM data stays.
TEST(Faults, EveryOtherFileCallFailsWithoutHarm) {
  const FileCall calls[] = {FileCall::Open,          FileCall::Read,          FileCall::StatHandle,
                            FileCall::Truncate,      FileCall::Erase,         FileCall::Stat,
                            FileCall::CheckReadable, FileCall::ListDirectory, FileCall::CopyRange};
  for (const FaultScenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.Name);
    const FileSnapshot before = FilesBefore(scenario);
    for (FileCall call : calls) {
      SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)));
      for (int ok = 0;; ++ok) {
        SCOPED_TRACE("calls before the fault: " + std::to_string(ok));
        const FaultOutcome faulty = RunWithFaults(scenario, {{call, ok}});
        if (faulty.Calls <= ok) break;  // the run is over before the fault
        CheckFilesKept(scenario, before, nullptr, faulty);
      }
    }
  }
}

// Each call of a run that writes several files, or one in several steps,
// fails once, at every point: the files come out all as before or all as
// without the fault (the steps already taken undone).
TEST(Faults, EveryStepOfSplitAndSetSaveFailsOnceAndTheFilesMoveTogether) {
  const FileCall calls[] = {FileCall::Rename, FileCall::Write,        FileCall::Create,     FileCall::Close,
                            FileCall::Erase,  FileCall::Truncate,     FileCall::StatHandle, FileCall::Read,
                            FileCall::Sync,   FileCall::SyncDirectory};
  for (const FaultScenario& scenario : Scenarios()) {
    if (!scenario.AllOrNone) continue;
    SCOPED_TRACE(scenario.Name);
    const FileSnapshot before = FilesBefore(scenario);
    const FaultOutcome clean = RunWithFaults(scenario, {{FileCall::Write, -1}});
    for (FileCall call : calls) {
      SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)));
      for (int ok = 0; ok < 64; ++ok) {
        SCOPED_TRACE("calls before the fault: " + std::to_string(ok));
        const FaultOutcome faulty = RunWithFaults(scenario, {{call, ok, DiskFull, true}});
        if (call == FileCall::Read) {
          CheckFilesKept(scenario, before, nullptr, faulty);  // what was read may differ
          EXPECT_TRUE(TargetsAsIn(scenario, before, faulty.Files) || faulty.End.ExitCode == ExitDone);
        } else {
          CheckOutcome(scenario, before, clean, faulty, true);
        }
        if (faulty.Calls <= ok) break;
      }
    }
  }
}

// A name that can never be renamed or removed (an immutable .nam, a bind
// mount): split over the old set and the set save that removes the title
// leave every old file byte for byte and say which file failed.
TEST(Faults, AFileThatCannotBeReplacedLeavesTheOldSetWhole) {
  for (const FaultScenario& scenario : Scenarios()) {
    if (!scenario.AllOrNone || !IsTarget(scenario, "game.nam")) continue;
    SCOPED_TRACE(scenario.Name);
    const FileSnapshot before = FilesBefore(scenario);
    TempDir dir;
    scenario.MakeFiles();
    FailingFileSystem files;
    files.FailRenamesOf("game.nam");
    const ToolEnd end = RunToolToEnd(scenario.Arguments, scenario.Keys, scenario.Tool);
    files.FailRenamesOf("");
    const FileSnapshot after = SnapshotTree(dir.Path);
    const std::string screen = ScreenAsPlainText();
    EXPECT_TRUE(end.Stopped);
    if (after == before) {
      EXPECT_EQ(end.ExitCode, ExitFailed) << screen;
      EXPECT_NE(screen.find(scenario.FailureText), std::string::npos) << screen;
    } else {
      // The run never had to move the .nam (an existing one changed in place).
      EXPECT_EQ(end.ExitCode, ExitDone) << screen;
      EXPECT_EQ(screen.find("Error!"), std::string::npos) << screen;
    }
    for (const auto& [path, what] : after) EXPECT_EQ(path.find(".cartola-"), std::string::npos) << path;
  }
}

// With a failure pending from a write, the error box still shows: the code
// is taken before it is drawn, and nothing later writes a file.
TEST(Faults, PendingCodeIsTakenBeforeTheErrorBox) {
  TempDir dir;
  WriteFileBytes("game.nes", TitledInes());
  FailingFileSystem files;
  files.FailAfter(FileCall::Write, 0);
  ToolEnd end = RunToolToEnd({"c", "game.nes"}, keys::Right + keys::Enter, RunNamedTool);
  files.FailAfter(FileCall::Write, -1);
  EXPECT_TRUE(end.Stopped);
  EXPECT_NE(ScreenAsPlainText().find("Cannot write target file: game.ffe"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("game.nes"), TitledInes());
}

}  // namespace

}  // namespace cartola
