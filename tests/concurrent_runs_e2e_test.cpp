// Runs of the built program at the same time over one set: each takes the
// lock of the names it writes, so the set always comes out as one run made
// it, never a mix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_snapshot.h"
#include "support/piped_run.h"
#include "support/test_files.h"

extern char** environ;

namespace cartola {

namespace {

namespace fs = std::filesystem;

// The set's files as they stand (missing ones left out).
FileSnapshot SetIn(const std::string& dir) {
  FileSnapshot set;
  for (const auto& [path, what] : SnapshotTree(dir))
    if (path.rfind("game.", 0) == 0 && path != "game.nes" && path != "game.ffe") set[path] = what;
  return set;
}

// Starts the program in `dir` with standard input and output on /dev/null.
pid_t Start(const std::string& dir, const char* source) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string shell = "cd '" + dir + "' && exec '" + CARTOLA_BINARY + "' s " + source;
  const char* argv[] = {"sh", "-c", shell.c_str(), nullptr};
  pid_t pid = -1;
  posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Two sources of one set: an iNES image with a title (a .nam in its set)
// and an FFE image without (its split removes the .nam), of other ROM.
TEST(ConcurrentRuns, FourSplitsOfOneSetNeverMix) {
  TempDir scratch;
  TempDir work;
  WriteFileBytes("game.nes", MakeInes({2, 1, 0x01, 0, true, "Titled", 0}));
  WriteFileBytes("game.ffe", MakeFfe(16384, ""));
  std::vector<FileSnapshot> whole;
  for (const char* source : {"game.nes", "game.ffe"}) {
    ASSERT_EQ(RunCartolaPiped(scratch.Path, work.Path, {"s", source}).ExitCode, 0);
    whole.push_back(SetIn(work.Path));
  }
  ASSERT_NE(whole[0], whole[1]);
  const char* sources[] = {"game.nes", "game.ffe", "game.nes", "game.ffe"};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<pid_t> runs;
    for (const char* source : sources) runs.push_back(Start(work.Path, source));
    for (pid_t pid : runs) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    const FileSnapshot set = SetIn(work.Path);
    ASSERT_TRUE(set == whole[0] || set == whole[1]) << "a mixed set";
    for (const auto& entry : fs::directory_iterator(work.Path))
      ASSERT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

// A run that finds a name locked by another process waits a short while,
// then refuses and changes nothing.
TEST(ConcurrentRuns, ANameHeldByAnotherRunIsRefusedAfterAShortWait) {
  TempDir scratch;
  TempDir work;
  WriteFileBytes("game.nes", MakeInes({2, 1, 0x01, 0, false, "", 0}));
  WriteFileBytes("game.ffe", Bytes(333, 0x0d));
  const FileSnapshot before = SnapshotTree(work.Path);
  const int held = open((work.Path + "/.cartola-lock.game.ffe").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const PipedRun run = RunCartolaPiped(scratch.Path, work.Path, {"c", "game.nes"});
  close(held);
  fs::remove(work.Path + "/.cartola-lock.game.ffe");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("cartola: Another Cartola run is changing game.ffe."), std::string::npos) << run.Output;
  EXPECT_EQ(SnapshotTree(work.Path), before);
}

}  // namespace

}  // namespace cartola
