// The file system of POSIX systems. A handle holds a file descriptor; errno
// values are turned into the program's own codes here and go no further.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#ifdef __linux__
#include <sys/auxv.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/file_system.h"

namespace cartola {

namespace {

FileError FromErrno(int error) {
  switch (error) {
    case 0: return FileOk;
    case ENOENT: return FileNotFound;
    case ENOTDIR: return NotADirectory;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return AccessDenied;
    case EBADF: return InvalidHandle;
    case EISDIR: return IsADirectory;
    case ENODEV:
    case ENXIO: return NotARegularFile;
    case ENAMETOOLONG:
    case ELOOP: return BadName;
    case EINVAL: return InvalidArgument;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    case EIO: return IoError;
    case EEXIST: return AlreadyExists;
    default: return OtherError;
  }
}

FileError LastError() { return FromErrno(errno); }

// The user whose permissions count; Linux hands it to every program at its
// start (the auxiliary vector), which spares a call to the system.
uid_t EffectiveUser() {
#ifdef __linux__
  static const uid_t user = static_cast<uid_t>(getauxval(AT_EUID));
#else
  static const uid_t user = geteuid();
#endif
  return user;
}

int Descriptor(FileHandle handle) { return static_cast<int>(handle.Value); }

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::SymbolicLink;
  return FileKind::Other;
}

FileStatus StatusOf(const struct stat& st) {
  FileStatus status;
  status.Kind = KindOf(st.st_mode);
  status.Writable = (st.st_mode & 0222) != 0;
  status.Device = static_cast<uint64_t>(st.st_dev);
  status.Inode = static_cast<uint64_t>(st.st_ino);
  status.Size = static_cast<int64_t>(st.st_size);
  status.ModifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  status.ModifiedNanoseconds = static_cast<int32_t>(st.st_mtim.tv_nsec);
  status.ChangedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
  status.ChangedNanoseconds = static_cast<int32_t>(st.st_ctim.tv_nsec);
  return status;
}

FileKind KindOfEntry(const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG: return FileKind::Regular;
    case DT_DIR: return FileKind::Directory;
    case DT_LNK: return FileKind::SymbolicLink;
    case DT_UNKNOWN: return FileKind::Unknown;
    default: return FileKind::Other;
  }
}

// O_NONBLOCK keeps a FIFO or device from blocking the open; on a regular
// file it has no effect, so it stays set.
FileError OpenWith(const std::string& path, int flags, FileHandle& handle, FileStatus& status) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const FileError error = LastError();
    close(fd);
    return error;
  }
  handle.Value = fd;
  status = StatusOf(st);
  return FileOk;
}

// Moves up to `count` bytes with pread or pwrite, again after an interrupt
// and after a short write, until the count is moved or the file ends. Only
// regular files are read here, and a read of a regular file comes back short
// only at its end, so a short read ends the move without asking again.
FileError Move(int fd, char* readTo, const char* writeFrom, int64_t count, int64_t offset, int64_t& moved) {
  moved = 0;
  if (offset < 0) return InvalidArgument;
  while (moved < count) {
    const size_t want = static_cast<size_t>(count - moved);
    const off_t at = static_cast<off_t>(offset + moved);
    const ssize_t n = readTo ? pread(fd, readTo + moved, want, at) : pwrite(fd, writeFrom + moved, want, at);
    if (n < 0 && errno == EINTR) continue;
    // A read that fails after some bytes gives those; a write that does
    // (a disk filling up) says why, with `moved` telling how far it got.
    if (n < 0) return readTo && moved > 0 ? FileOk : LastError();
    if (n == 0) break;
    moved += n;
    if (readTo && static_cast<size_t>(n) < want) break;
  }
  return FileOk;
}

// Errors that mean the system cannot copy between these files here (a file
// system without splice, a filter on system calls); a copy through a buffer
// meets any real failure itself.
bool CopyUnsupported(int error) {
  return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL || error == EPERM;
}

// The pipe a copy inside the system runs through: 1 MB where the system
// allows (its default of 64 KB is what copy_file_range uses, and costs half
// as much again per byte when the bytes move to another offset). Its pages
// are the kernel's, so the program's own memory does not grow.
constexpr int CopyPipeBytes = 1 << 20;

struct CopyPipe {
  int Ends[2] = {-1, -1};
  CopyPipe() {
    if (pipe2(Ends, O_CLOEXEC) == 0) fcntl(Ends[1], F_SETPIPE_SZ, CopyPipeBytes);
  }
  ~CopyPipe() {
    if (Ends[0] >= 0) close(Ends[0]);
    if (Ends[1] >= 0) close(Ends[1]);
  }
  CopyPipe(const CopyPipe&) = delete;
  CopyPipe& operator=(const CopyPipe&) = delete;
};

// One pipe for every copy of a run, made at the first: making and tearing
// down a pipe of 1 MB costs as much as copying a few hundred KB through it.
// It is dropped after a failure, which may leave bytes in it.
std::unique_ptr<CopyPipe>& KeptPipe() {
  static std::unique_ptr<CopyPipe> pipe;
  return pipe;
}

// One splice, again after an interrupt.
ssize_t SpliceOnce(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count) {
  ssize_t n;
  do n = splice(from, fromOffset, to, toOffset, count, SPLICE_F_MOVE);
  while (n < 0 && errno == EINTR);
  return n;
}

// Copies through a pipe (splice) until `count` bytes are in the target or
// the source ends. Bytes still in the pipe after a failed write are not
// counted: the caller's next move reads them again from the source.
FileError CopyInKernel(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t count, int64_t& moved) {
  moved = 0;
  if (fromOffset < 0 || toOffset < 0 || count < 0) return InvalidArgument;
  std::unique_ptr<CopyPipe>& kept = KeptPipe();
  if (!kept) kept.reset(new CopyPipe);
  if (kept->Ends[0] < 0) {
    kept.reset();
    return NotSupported;
  }
  const CopyPipe& pipe = *kept;
  off_t in = static_cast<off_t>(fromOffset);
  off_t out = static_cast<off_t>(toOffset);
  while (moved < count) {
    ssize_t filled = SpliceOnce(from, &in, pipe.Ends[1], nullptr,
                                static_cast<size_t>(std::min<int64_t>(count - moved, CopyPipeBytes)));
    if (filled == 0) break;
    while (filled > 0) {
      const ssize_t n = SpliceOnce(pipe.Ends[0], nullptr, to, &out, static_cast<size_t>(filled));
      if (n <= 0) {
        if (n == 0) errno = EIO;  // a file that takes nothing
        filled = -1;
      } else {
        filled -= n;
        moved += n;
      }
    }
    if (filled < 0) {
      const int error = errno;
      kept.reset();
      errno = error;
      if (moved > 0) return FileOk;  // the next call meets the failure
      return CopyUnsupported(errno) ? NotSupported : LastError();
    }
  }
  return FileOk;
}

// A large copy's pages start on their way to the disk at once, so that the
// sync at the close finds most of them written (the copy and the disk then
// work side by side). Only a hint: a system without it loses nothing.
void StartWriteBack(int fd, int64_t offset, int64_t count) {
#ifdef __linux__
  constexpr int64_t WorthStarting = 1 << 20;
  if (count >= WorthStarting)
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)count;
#endif
}

struct PosixFileSystem final : FileSystem {
  FileError Open(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) override {
    return OpenWith(path, access == FileAccess::ReadOnly ? O_RDONLY : O_RDWR, handle, status);
  }

  // open applies the umask to the mode 0666 that OpenWith passes.
  FileError CreateNew(const std::string& path, FileHandle& handle, FileStatus& status) override {
    return OpenWith(path, O_RDWR | O_CREAT | O_EXCL, handle, status);
  }

  FileError Read(FileHandle handle, void* buffer, int64_t count, int64_t offset, int64_t& moved) override {
    return Move(Descriptor(handle), static_cast<char*>(buffer), nullptr, count, offset, moved);
  }

  FileError Write(FileHandle handle, const void* buffer, int64_t count, int64_t offset, int64_t& moved) override {
    return Move(Descriptor(handle), nullptr, static_cast<const char*>(buffer), count, offset, moved);
  }

  FileError CopyRange(FileHandle from, int64_t fromOffset, FileHandle to, int64_t toOffset, int64_t count,
                      int64_t& moved) override {
    const FileError error = CopyInKernel(Descriptor(from), fromOffset, Descriptor(to), toOffset, count, moved);
    StartWriteBack(Descriptor(to), toOffset, moved);
    return error;
  }

  FileError StatHandle(FileHandle handle, FileStatus& status) override {
    struct stat st;
    if (fstat(Descriptor(handle), &st) != 0) return LastError();
    status = StatusOf(st);
    return FileOk;
  }

  // The owner first: a change of owner may clear the set-user and
  // set-group bits that the mode then puts back.
  FileError CopyOwnerAndMode(FileHandle from, FileHandle to) override {
    struct stat old;
    struct stat made;
    if (fstat(Descriptor(from), &old) != 0 || fstat(Descriptor(to), &made) != 0) return LastError();
    if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid) &&
        fchown(Descriptor(to), old.st_uid, old.st_gid) != 0) {
      // Only the group is left as the new file has it.
      const bool ownFile = errno == EPERM && old.st_uid == geteuid();
      if (!ownFile) return LastError();
    }
    return fchmod(Descriptor(to), old.st_mode & 07777) == 0 ? FileOk : LastError();
  }

  FileError Truncate(FileHandle handle, int64_t length) override {
    if (length < 0) return InvalidArgument;
    return ftruncate(Descriptor(handle), static_cast<off_t>(length)) == 0 ? FileOk : LastError();
  }

  FileError Close(FileHandle handle) override { return close(Descriptor(handle)) == 0 ? FileOk : LastError(); }

  FileError Sync(FileHandle handle) override {
    int result;
    do result = fsync(Descriptor(handle));
    while (result != 0 && errno == EINTR);
    return result == 0 ? FileOk : LastError();
  }

  // A directory opened for reading takes fsync on every system this builds
  // for; one that refuses (EINVAL: a file system that cannot) has nothing to
  // flush.
  FileError SyncDirectory(const std::string& path) override {
    const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    int result;
    do result = fsync(fd);
    while (result != 0 && errno == EINTR);
    const int error = result == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return FromErrno(error);
  }

  FileError Lock(const std::string& path, FileHandle& handle) override {
    handle = FileHandle{};
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return LastError();
    int result;
    do result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
      const FileError error = errno == EWOULDBLOCK ? Busy : LastError();
      close(fd);
      return error;
    }
    struct stat held;
    struct stat named;
    if (fstat(fd, &held) != 0 || lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
      close(fd);
      return Busy;
    }
    handle.Value = fd;
    return FileOk;
  }

  FileError Unlock(const std::string& path, FileHandle handle) override {
    const FileError error = unlink(path.c_str()) == 0 ? FileOk : LastError();
    close(Descriptor(handle));
    return error;
  }

  FileError Stat(const std::string& path, Links links, FileStatus& status) override {
    struct stat st;
    const int result = links == Links::Follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (result != 0) return LastError();
    status = StatusOf(st);
    return FileOk;
  }

  FileError CheckReadable(const std::string& path) override {
    int64_t size = 0;
    return CheckReadableSize(path, size);
  }

  // The usual cases answer from the status without asking the system again.
  FileError CheckReadableSize(const std::string& path, int64_t& size) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return LastError();
    if (S_ISDIR(st.st_mode)) return IsADirectory;
    if (!S_ISREG(st.st_mode)) return NotARegularFile;
    const uid_t user = EffectiveUser();
    const bool readable =
        user == 0 || (st.st_uid == user ? (st.st_mode & S_IRUSR) != 0 : access(path.c_str(), R_OK) == 0);
    if (!readable) return AccessDenied;
    size = static_cast<int64_t>(st.st_size);
    return FileOk;
  }

  FileError Erase(const std::string& path) override { return unlink(path.c_str()) == 0 ? FileOk : LastError(); }

  FileError Rename(const std::string& from, const std::string& to) override {
    return rename(from.c_str(), to.c_str()) == 0 ? FileOk : LastError();
  }

  FileError ListDirectory(const std::string& path, const DirectoryVisitor& visit) override {
    DIR* directory = opendir(path.empty() ? "." : path.c_str());
    if (!directory) return LastError();
    while (const dirent* entry = readdir(directory)) visit(entry->d_name, KindOfEntry(*entry));
    closedir(directory);
    return FileOk;
  }

  std::string StoredName(const std::string& path) override { return path; }

  // The link /proc/self/exe holds the real path already (no link, no ".."
  // in it), so one readlink tells it; realpath would walk every component.
  std::string ProgramPath(const std::string& argumentZero) override {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && static_cast<size_t>(length) < sizeof buffer)
      return std::string(buffer, static_cast<size_t>(length));
    if (!argumentZero.empty() && realpath(argumentZero.c_str(), buffer)) return buffer;
    return argumentZero;
  }
};

}  // namespace

size_t NameStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem system;
  return system;
}

}  // namespace cartola
