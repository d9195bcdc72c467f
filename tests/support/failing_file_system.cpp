/*
 * Stands in front of the file system that was in use and decides, call by call, whether to pass
 * the call on or answer with an error. A call that can fail first asks Injected, which counts it
 * and applies the fault that FailAfter or FailOnce set for its kind. On an error the method
 * returns before the inner file system is reached, except in Close. Erase and Rename then also
 * test the pinned name. Counters and faults share one mutex, which is released before the inner
 * call runs.
 */
#include "support/failing_file_system.h"

namespace cartola {

// Inner must be bound before the install, and members are initialised in the order they are
// declared. The other way round, Inner would be this very object and a forwarded call would
// recurse without end.
FailingFileSystem::FailingFileSystem() : Inner(FileSystemInUse()), Replaced(InstallFileSystem(this)) {}

// Puts back what the constructor replaced, so nested instances have to go in the reverse order of
// their making.
FailingFileSystem::~FailingFileSystem() { InstallFileSystem(Replaced); }

void FailingFileSystem::FailAfter(FileCall call, int okCalls, FileError error) {
  std::lock_guard<std::mutex> hold(CallsLock);
  // Any negative count is stored as -1, the value for no fault. Once falls back to false here, so
  // this call also replaces an earlier FailOnce of the same kind.
  Faults[static_cast<size_t>(call)] = {okCalls < 0 ? -1 : okCalls, error};
}

void FailingFileSystem::FailOnce(FileCall call, int okCalls, FileError error) {
  std::lock_guard<std::mutex> hold(CallsLock);
  Faults[static_cast<size_t>(call)] = {okCalls < 0 ? -1 : okCalls, error, true};
}

void FailingFileSystem::FailRenamesOf(const std::string& name, FileError error) {
  PinnedName = name;
  PinnedError = error;
}

bool FailingFileSystem::Pinned(const std::string& path) const {
  if (PinnedName.empty()) return false;
  // The comparison runs to the end of the path, so the name has to match in full: "b.nes" pins
  // "a/b.nes" but not "a/b.nes.tmp".
  return path.size() >= PinnedName.size() && path.compare(NameStart(path), std::string::npos, PinnedName) == 0;
}

int FailingFileSystem::Calls(FileCall call) const {
  std::lock_guard<std::mutex> hold(CallsLock);
  return Made[static_cast<size_t>(call)];
}

FileError FailingFileSystem::Injected(FileCall call) {
  std::lock_guard<std::mutex> hold(CallsLock);
  const size_t index = static_cast<size_t>(call);
  ++Made[index];
  Fault& fault = Faults[index];
  // A count of 0 stays at 0 and so fails every later call, unless Once turns the fault off. With
  // FailOnce(Rename, 1) the first rename takes the count from 1 to 0 and passes, the second fails
  // and sets -1, the third passes.
  if (fault.OkLeft == 0) {
    if (fault.Once) fault.OkLeft = -1;
    return fault.Error;
  }
  if (fault.OkLeft > 0) --fault.OkLeft;
  return FileOk;
}

FileError FailingFileSystem::Open(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) {
  // FileOk tests as false, so this returns only for an injected error. The handle and status are
  // then left as the caller had them.
  if (FileError error = Injected(FileCall::Open)) return error;
  return Inner.Open(path, access, handle, status);
}

FileError FailingFileSystem::CreateNew(const std::string& path, FileHandle& handle, FileStatus& status) {
  if (FileError error = Injected(FileCall::Create)) return error;
  return Inner.CreateNew(path, handle, status);
}

FileError FailingFileSystem::Read(FileHandle handle, void* buffer, int64_t count, int64_t offset, int64_t& moved) {
  // Cleared before the fault is asked for, so an injected error also reports that nothing was
  // moved.
  moved = 0;
  if (FileError error = Injected(FileCall::Read)) return error;
  return Inner.Read(handle, buffer, count, offset, moved);
}

FileError FailingFileSystem::Write(FileHandle handle, const void* buffer, int64_t count, int64_t offset,
                                   int64_t& moved) {
  moved = 0;
  if (FileError error = Injected(FileCall::Write)) return error;
  return Inner.Write(handle, buffer, count, offset, moved);
}

FileError FailingFileSystem::CopyRange(FileHandle from, int64_t fromOffset, FileHandle to, int64_t toOffset,
                                       int64_t count, int64_t& moved) {
  moved = 0;
  // The order shows in the counts: a copy failed here is not counted as a Read or a Write, and one
  // failed by the Read fault is not counted as a Write.
  if (FileError error = Injected(FileCall::CopyRange)) return error;
  if (FileError error = Injected(FileCall::Read)) return error;
  if (FileError error = Injected(FileCall::Write)) return error;
  return Inner.CopyRange(from, fromOffset, to, toOffset, count, moved);
}

FileError FailingFileSystem::StatHandle(FileHandle handle, FileStatus& status) {
  if (FileError error = Injected(FileCall::StatHandle)) return error;
  return Inner.StatHandle(handle, status);
}

FileError FailingFileSystem::CopyOwnerAndMode(FileHandle from, FileHandle to) {
  if (FileError error = Injected(FileCall::CopyOwnerAndMode)) return error;
  return Inner.CopyOwnerAndMode(from, to);
}

FileError FailingFileSystem::Truncate(FileHandle handle, int64_t length) {
  if (FileError error = Injected(FileCall::Truncate)) return error;
  return Inner.Truncate(handle, length);
}

FileError FailingFileSystem::Close(FileHandle handle) {
  const FileError injected = Injected(FileCall::Close);
  // The inner close runs even when a fault is due, or the real handle would leak. The injected
  // error wins over the one the close itself gives.
  const FileError error = Inner.Close(handle);
  return injected != FileOk ? injected : error;
}

FileError FailingFileSystem::Sync(FileHandle handle) {
  if (FileError error = Injected(FileCall::Sync)) return error;
  return Inner.Sync(handle);
}

FileError FailingFileSystem::SyncDirectory(const std::string& path) {
  if (FileError error = Injected(FileCall::SyncDirectory)) return error;
  return Inner.SyncDirectory(path);
}

FileError FailingFileSystem::Lock(const std::string& path, FileHandle& handle) {
  if (FileError error = Injected(FileCall::Lock)) return error;
  return Inner.Lock(path, handle);
}

// Letting go of a lock always goes through, as the end of the process would.
FileError FailingFileSystem::Unlock(const std::string& path, FileHandle handle) { return Inner.Unlock(path, handle); }

FileError FailingFileSystem::Stat(const std::string& path, Links links, FileStatus& status) {
  if (FileError error = Injected(FileCall::Stat)) return error;
  return Inner.Stat(path, links, status);
}

FileError FailingFileSystem::CheckReadable(const std::string& path) {
  if (FileError error = Injected(FileCall::CheckReadable)) return error;
  return Inner.CheckReadable(path);
}

FileError FailingFileSystem::Erase(const std::string& path) {
  if (FileError error = Injected(FileCall::Erase)) return error;
  // Tested after Injected, so an erase of a pinned name is still counted and still uses up one of
  // the calls a fault lets through.
  if (Pinned(path)) return PinnedError;
  return Inner.Erase(path);
}

FileError FailingFileSystem::Rename(const std::string& from, const std::string& to) {
  if (FileError error = Injected(FileCall::Rename)) return error;
  if (Pinned(from) || Pinned(to)) return PinnedError;
  return Inner.Rename(from, to);
}

FileError FailingFileSystem::ListDirectory(const std::string& path, const DirectoryVisitor& visit) {
  if (FileError error = Injected(FileCall::ListDirectory)) return error;
  return Inner.ListDirectory(path, visit);
}

// No FileCall value stands for this call or for ProgramPath, so neither is counted or made to
// fail.
std::string FailingFileSystem::StoredName(const std::string& path) { return Inner.StoredName(path); }

std::string FailingFileSystem::ProgramPath(const std::string& argumentZero) { return Inner.ProgramPath(argumentZero); }

}  // namespace cartola
