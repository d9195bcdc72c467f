// A file system for tests that fails calls on demand: it passes every call
// to the file system that was in use, until a call it is told to fail comes.
// It is installed for as long as it lives.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/file_system.h"

namespace cartola {

// One value per call of the interface (Create stands for CreateNew).
// A CopyRange is also a Read and a Write to the faults: each of them fails it.
enum class FileCall : uint8_t {
  Open,
  Create,
  Read,
  Write,
  StatHandle,
  Truncate,
  Close,
  Stat,
  CheckReadable,
  Erase,
  Rename,
  ListDirectory,
  CopyRange,
  Sync,
  SyncDirectory,
  Lock,
  CopyOwnerAndMode,
};
constexpr size_t FileCallCount = static_cast<size_t>(FileCall::CopyOwnerAndMode) + 1;

class FailingFileSystem final : public FileSystem {
 public:
  FailingFileSystem();            // installs itself over the file system in use
  ~FailingFileSystem() override;  // puts that one back
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  // After `okCalls` further calls of `call` have gone through, every later
  // one fails with `error` and does nothing (a failing Close still lets go
  // of the handle, as a system's close does). A negative count lets every
  // call through again.
  void FailAfter(FileCall call, int okCalls, FileError error = DiskFull);
  // The same, but only the one call after `okCalls` fails; later ones go
  // through again (a rename refused once, the next one, back, allowed).
  void FailOnce(FileCall call, int okCalls, FileError error = DiskFull);
  // Every rename from or to, and every erase of, a path whose last
  // component is `name` fails (an immutable file, a bind mount); "" for none.
  void FailRenamesOf(const std::string& name, FileError error = AccessDenied);
  // Calls of `call` made while installed, the failed ones included.
  int Calls(FileCall call) const;

  FileError Open(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) override;
  FileError CreateNew(const std::string& path, FileHandle& handle, FileStatus& status) override;
  FileError Read(FileHandle handle, void* buffer, int64_t count, int64_t offset, int64_t& moved) override;
  FileError Write(FileHandle handle, const void* buffer, int64_t count, int64_t offset, int64_t& moved) override;
  FileError CopyRange(FileHandle from, int64_t fromOffset, FileHandle to, int64_t toOffset, int64_t count,
                      int64_t& moved) override;
  FileError StatHandle(FileHandle handle, FileStatus& status) override;
  FileError CopyOwnerAndMode(FileHandle from, FileHandle to) override;
  FileError Truncate(FileHandle handle, int64_t length) override;
  FileError Close(FileHandle handle) override;
  FileError Sync(FileHandle handle) override;
  FileError SyncDirectory(const std::string& path) override;
  FileError Lock(const std::string& path, FileHandle& handle) override;
  FileError Unlock(const std::string& path, FileHandle handle) override;
  FileError Stat(const std::string& path, Links links, FileStatus& status) override;
  FileError CheckReadable(const std::string& path) override;
  FileError Erase(const std::string& path) override;
  FileError Rename(const std::string& from, const std::string& to) override;
  FileError ListDirectory(const std::string& path, const DirectoryVisitor& visit) override;
  std::string ProgramPath(const std::string& argumentZero) override;
  std::string StoredName(const std::string& path) override;

 private:
  struct Fault {
    int OkLeft = -1;  // calls still to go through; -1: no fault
    FileError Error = DiskFull;
    bool Once = false;
  };
  bool Pinned(const std::string& path) const;
  // Counts the call; the error it is to fail with, or FileOk to go through.
  FileError Injected(FileCall call);

  FileSystem& Inner;
  FileSystem* Replaced;
  std::array<Fault, FileCallCount> Faults{};
  std::array<int, FileCallCount> Made{};
  mutable std::mutex CallsLock;  // the hashing pool and the database loader call in beside the caller
  std::string PinnedName;
  FileError PinnedError = AccessDenied;
};

}  // namespace cartola
