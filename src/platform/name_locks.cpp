/*
 * Keeps a process-wide table of the lock files this run holds. LockNames adds entries one name at
 * a time, retrying a busy one until its deadline, and undoes its own additions if a name stays
 * busy. UnlockName removes the file and the entry together. Nothing here guards the table against
 * use from several threads.
 */
#include "platform/name_locks.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ending_signals.h"
#include "platform/temporary_files.h"

namespace cartola {

namespace {

struct HeldLock {
  std::string Name;
  std::string Path;
  FileHandle Handle;
};

std::vector<HeldLock> Held;

bool Holds(const std::string& name) {
  return std::any_of(Held.begin(), Held.end(), [&](const HeldLock& lock) { return lock.Name == name; });
}

// Tries again every few milliseconds until the lock is free or the wait is over.
FileError LockWaiting(const std::string& path, FileHandle& handle) {
  // The deadline is per name: three names each freed just in time can take nearly 9 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMilliseconds);
  for (;;) {
    // A lock file made is noted before any ending signal can come.
    HoldEndingSignals();
    const FileError error = FileSystemInUse().Lock(path, handle);
    if (error == FileOk) NoteTemporaryFile(path);  // a run ended by a signal removes it too
    // Released before the sleep, so an ending signal is not held back through the whole wait.
    ReleaseEndingSignals();
    if (error != Busy || std::chrono::steady_clock::now() >= deadline) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

// For example, "maps/a.txt" gives "maps/.cartola-lock.a.txt".
std::string LockFileName(const std::string& target) {
  return DirectoryPart(target) + ".cartola-lock." + target.substr(NameStart(target));
}

std::string LockNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  // unique drops only adjacent duplicates, so it relies on the sort.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::string> taken;
  for (const std::string& name : names) {
    if (name.empty() || Holds(name)) continue;
    HeldLock lock{name, LockFileName(name), {}};
    const FileError error = LockWaiting(lock.Path, lock.Handle);
    if (error == Busy) {
      for (const std::string& mine : taken) UnlockName(mine);
      return name;
    }
    if (error != FileOk) continue;
    Held.push_back(lock);
    taken.push_back(name);
  }
  return "";
}

void UnlockName(const std::string& name) {
  for (auto lock = Held.begin(); lock != Held.end(); ++lock) {
    if (lock->Name != name) continue;
    HoldEndingSignals();
    ForgetTemporaryFile(lock->Path);
    FileSystemInUse().Unlock(lock->Path, lock->Handle);
    ReleaseEndingSignals();
    // `name` may refer into this very entry, as from UnlockAllNames, so it must not be read after
    // the erase.
    Held.erase(lock);
    return;
  }
}

void UnlockAllNames() {
  while (!Held.empty()) UnlockName(Held.back().Name);
}

}  // namespace cartola
