// The program's one door to the operating system's files.
//
// Every file operation goes through the file system in use: the system's own
// unless another one is installed (tests install one that fails calls on
// purpose). The calls are plain: a name is used as given (finding names
// without regard to case is done above, in file_access), nothing is checked
// beyond what the system checks, and a failure is one of the codes below,
// the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cartola {

// Why a file operation failed: the program's own codes, all below 100.
enum FileError : int {
  FileOk = 0,
  FileNotFound = 2,   // no entry of that name
  NotADirectory = 3,  // a part of the path on the way is no directory
  TooManyOpenFiles = 4,
  AccessDenied = 5,  // permissions, a read-only file or file system
  InvalidHandle = 6,
  IsADirectory = 7,
  NotARegularFile = 8,   // a FIFO, device or socket where a file is needed
  BadName = 9,           // too long, or too many symbolic links on the way
  InvalidArgument = 10,  // a negative offset or length
  DiskFull = 11,         // no space left on the device, or over the quota
  IoError = 12,          // the device failed
  AlreadyExists = 13,    // a new file's name is taken (by a file, directory or link)
  NotSupported = 14,     // the system cannot do this between these files
  Busy = 15,             // another process holds the lock
  OtherError = 99,       // anything else the system reports
};

// An open file. What the value stands for is the file system's own business.
struct FileHandle {
  intptr_t Value = -1;  // -1: no file
};

inline bool IsOpen(FileHandle handle) { return handle.Value != -1; }

enum class FileKind : uint8_t { Regular, Directory, SymbolicLink, Other, Unknown };

// What the system tells of a file. Device, inode, size, the time of the last
// change of its data and that of its status together tell whether a file is
// still the one seen before (a rewrite that puts the old data time back
// still moves the status time).
struct FileStatus {
  FileKind Kind = FileKind::Unknown;
  bool Writable = false;  // some write permission is set (whoever may use it)
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedSeconds = 0;  // since 1970-01-01 00:00 UTC
  int32_t ModifiedNanoseconds = 0;
  int64_t ChangedSeconds = 0;  // status change (POSIX ctime); since 1970 as well
  int32_t ChangedNanoseconds = 0;
};

enum class FileAccess : uint8_t { ReadOnly, ReadWrite };
enum class Links : uint8_t { Follow, DoNotFollow };

// Called with each entry of a directory and its kind as the directory tells
// it (Unknown where it does not; a symbolic link is not followed).
using DirectoryVisitor = std::function<void(const char* name, FileKind kind)>;

struct FileSystem {
  virtual ~FileSystem() = default;

  // Opens an existing file of any kind without ever blocking (a FIFO with no
  // writer, a device); `status` gets the status of what was opened.
  virtual FileError Open(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) = 0;
  // Makes a new, empty regular file and opens it for reading and writing.
  // Fails with AlreadyExists when anything has the name already: a file, a
  // directory, a symbolic link (dangling or not), so it never opens an
  // existing file nor follows a link. Its permission bits are those of a
  // plain create: read and write for all, less what the process's umask
  // takes away (POSIX: open with O_CREAT | O_EXCL and mode 0666; Windows:
  // CreateFileW with CREATE_NEW and default attributes). `status` as for Open.
  virtual FileError CreateNew(const std::string& path, FileHandle& handle, FileStatus& status) = 0;
  // Moves up to `count` bytes at `offset`, leaving no file position behind;
  // `moved` gets the count moved. A read is short only at the end of the
  // file; a failure after some bytes moved reports those bytes, not the
  // failure (the next call meets it).
  virtual FileError Read(FileHandle handle, void* buffer, int64_t count, int64_t offset, int64_t& moved) = 0;
  virtual FileError Write(FileHandle handle, const void* buffer, int64_t count, int64_t offset, int64_t& moved) = 0;
  // Copies up to `count` bytes of `from` at `fromOffset` to `to` at
  // `toOffset` inside the system, leaving no file position behind; `moved`
  // gets the count copied, short as a Read is. NotSupported, with nothing
  // copied, where the system cannot copy between these two files: the caller
  // then moves the bytes through a buffer of its own with Read and Write.
  virtual FileError CopyRange(FileHandle from, int64_t fromOffset, FileHandle to, int64_t toOffset, int64_t count,
                              int64_t& moved) = 0;
  // The status of an open file: its size now and its identity.
  virtual FileError StatHandle(FileHandle handle, FileStatus& status) = 0;
  // Gives the open file `to` the permission bits and owner of the open file
  // `from`, so that a new file that is to take an old one's name keeps what
  // the old one had (POSIX: fchown, then fchmod). An owner the system does
  // not let this user give is no failure when the old file is the user's
  // own (only its group then differs); where the old file is somebody
  // else's, AccessDenied. Windows keeps no such bits a file needs: FileOk.
  virtual FileError CopyOwnerAndMode(FileHandle from, FileHandle to) = 0;
  virtual FileError Truncate(FileHandle handle, int64_t length) = 0;
  virtual FileError Close(FileHandle handle) = 0;
  // Makes the file's data and size durable on the device before it returns
  // (POSIX: fsync; Windows: FlushFileBuffers). A file that takes a name by
  // a rename is synced before it, so that the name never comes back after
  // a power loss with an empty or part-written file.
  virtual FileError Sync(FileHandle handle) = 0;
  // Makes the entries of the directory `path` ("": the current one)
  // durable: the renames and removals made in it. FileOk where the system
  // keeps no separate record to flush (Windows).
  virtual FileError SyncDirectory(const std::string& path) = 0;
  // An advisory lock that the system drops when the process ends, however
  // it ends: opens `path`, made empty when missing, and takes an exclusive
  // lock on it without waiting; Busy when another process holds it. The
  // lock holds only once the file at `path` is still the one locked (a run
  // that just let go may have removed it): otherwise Busy as well, and the
  // caller tries again.
  virtual FileError Lock(const std::string& path, FileHandle& handle) = 0;
  // Removes the lock file `path` and lets go of the lock, in that order, so
  // that no waiting run locks a file no longer in the directory unnoticed.
  virtual FileError Unlock(const std::string& path, FileHandle handle) = 0;

  virtual FileError Stat(const std::string& path, Links links, FileStatus& status) = 0;
  // FileOk when `path` is a regular file this user may open for reading.
  virtual FileError CheckReadable(const std::string& path) = 0;
  // CheckReadable, and `size` gets the file's size when it is FileOk. A
  // system that can tell both at once does so in one call.
  virtual FileError CheckReadableSize(const std::string& path, int64_t& size) {
    FileError error = CheckReadable(path);
    FileStatus status;
    if (error == FileOk) error = Stat(path, Links::Follow, status);
    if (error == FileOk) size = status.Size;
    return error;
  }
  // Removes the name: a file, or a symbolic link itself.
  virtual FileError Erase(const std::string& path) = 0;
  // Gives the closed file `from` the name `to` in one step, both in one
  // directory. Whatever entry `to` names is replaced, not written into: a
  // file, one of several hard links to a file (the others keep the old
  // file), or a symbolic link (the link goes; the file it points to stays as
  // it was). A directory at `to` is not replaced. POSIX: rename; Windows:
  // MoveFileExW with MOVEFILE_REPLACE_EXISTING.
  virtual FileError Rename(const std::string& from, const std::string& to) = 0;
  // Visits the entries of a directory ("": the current one) in the order the
  // system keeps them, "." and ".." possibly among them.
  virtual FileError ListDirectory(const std::string& path, const DirectoryVisitor& visit) = 0;
  // The full path of the running program; `argumentZero` (the program as
  // started) where the system cannot tell.
  virtual std::string ProgramPath(const std::string& argumentZero) = 0;
  // `path` of an existing entry with its last component spelled as stored.
  // A file system that matches names exactly returns `path` as it is; one
  // that ignores case (Windows) gives the stored spelling, so that a typed
  // "GAME" shows, and derives names, as the stored "game.nes".
  virtual std::string StoredName(const std::string& path) = 0;
};

// The operating system's own file system; the build holds one implementation
// per system.
FileSystem& SystemFileSystem();

// Where the last component of `path` begins: just past the last character
// that ends a directory ("/"; on Windows also "\" and the ":" of a drive).
size_t NameStart(const std::string& path);
// The directory part of `path`, its separator included; "" when it has none.
std::string DirectoryPart(const std::string& path);

// The file system every file operation uses: the one installed, else the
// system's.
FileSystem& FileSystemInUse();
// Installs `fileSystem` for every later operation (nullptr: the system's
// again) and returns the one it replaces (nullptr: the system's).
FileSystem* InstallFileSystem(FileSystem* fileSystem);

}  // namespace cartola
