// A file system held in memory, for the unit tests and the fuzz targets:
// regular files, directories and hard links under one root, answering every
// call of the seam as the POSIX file system does (its errors, exclusive
// creation, renames that replace, identities, kinds, sparse lengths), with
// permissions kept as for a user who is not the superuser. No symbolic
// links, FIFOs or devices. The current directory is the root, so "a/b",
// "./a/b" and "/a/b" name one file. It is installed for as long as it lives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/file_system.h"

namespace cartola {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();            // installs itself over the file system in use
  ~MemoryFileSystem() override;  // puts that one back
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // The memory file system that lives (the latest made), else nullptr.
  static MemoryFileSystem* Current();

  // Set-up and inspection for tests, beside the seam: they ignore
  // permissions and leave no handle open. The ones that return bool give
  // false where the path's directory or the entry is missing.
  bool WriteFile(const std::string& path, std::string bytes);  // makes or replaces
  bool ReadFile(const std::string& path, std::string& bytes) const;
  // True when `path` is a regular file that holds exactly `bytes` (no copy made).
  bool FileHolds(const std::string& path, const std::string& bytes) const;
  bool Exists(const std::string& path) const;
  bool MakeDirectory(const std::string& path);  // with any missing parents
  bool SetWritable(const std::string& path, bool writable);
  bool SetReadable(const std::string& path, bool readable);
  bool Resize(const std::string& path, int64_t size);               // zeros behind, kept sparse
  bool Link(const std::string& existing, const std::string& name);  // a hard link
  // Entries of a directory below the root, "a/b" for nested ones, with
  // their bytes ("" for directories), sorted; for tests that tell what changed.
  std::map<std::string, std::string> Snapshot(const std::string& directory = "") const;
  // Empties the file system (a new root) and closes every handle.
  void Clear();
  int OpenHandleCount() const;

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

  struct Node;
  using NodePointer = std::shared_ptr<Node>;

 private:
  std::recursive_mutex Guard;  // the seam's calls may come from several threads
  struct OpenFile {
    NodePointer File;
    bool Writes = false;
  };
  // Where a path leads: the directory that holds its last component, and
  // that component's node (null when there is no such entry).
  struct Place {
    Node* Directory = nullptr;
    std::string Name;
    NodePointer Entry;
  };

  FileError Find(const std::string& path, Place& place) const;
  FileError FindExisting(const std::string& path, NodePointer& node) const;
  FileError Opened(FileHandle handle, OpenFile*& file);
  FileHandle Hand(const NodePointer& node, bool writes);
  NodePointer NewNode(FileKind kind);
  void Touch(Node& node);
  FileStatus StatusOf(const Node& node) const;
  int64_t ReadAt(const Node& node, char* to, int64_t count, int64_t offset) const;
  void WriteAt(Node& node, const char* from, int64_t count, int64_t offset);

  NodePointer Root;
  std::map<intptr_t, OpenFile> Handles;
  intptr_t NextHandle = 1000;
  FileSystem* Replaced;
  MemoryFileSystem* OuterCurrent;
};

}  // namespace cartola
