// POSIX file access for the file services.
#include "platform/file_access.h"

#include "platform/command_line.h"
#include "platform/name_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace cartola {

namespace {

int writesLeft = -1;   // successful writes before the injected fault; -1 off
int createsLeft = -1;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char ch : path) {
    if (ch == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current += ch;
    }
  }
  parts.push_back(current);
  return parts;
}

// Opens with O_NONBLOCK so that no FIFO or device can block, and requires a
// regular file; O_NONBLOCK has no effect on regular files, so it stays.
int OpenRegular(const std::string& path, int flags, mode_t* mode = nullptr, int64_t* size = nullptr) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -errno;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) error = errno;
  else if (S_ISDIR(st.st_mode)) error = EISDIR;
  else if (!S_ISREG(st.st_mode)) error = ENODEV;
  if (error != 0) {
    close(fd);
    return -error;
  }
  if (mode) *mode = st.st_mode;
  if (size) *size = static_cast<int64_t>(st.st_size);
  return fd;
}

bool IsReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

}  // namespace

std::string ResolveFileName(const std::string& name) { return ResolveMissingName(name, false); }

std::string ResolveMissingName(const std::string& name, bool exactIsMissing) {
  if (name.empty()) return name;
  std::vector<std::string> parts = SplitComponents(name);
  std::string resolved;
  bool searching = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string directory = resolved;
    std::string found = part;
    const bool last = i + 1 == parts.size();
    if (searching && !part.empty() && part != "." && part != ".." &&
        ((last && exactIsMissing && i == 0) || !Exists(directory + part))) {
      std::string match = FindIgnoringCase(directory, part);
      if (!match.empty()) found = match;
      else searching = false;  // nothing below a missing component can match
    }
    resolved += found;
    if (i + 1 < parts.size()) resolved += '/';
  }
  return resolved;
}

int OpenExistingFile(const std::string& name, bool readOnly, int64_t* size) {
  if (name.empty()) return -ENOENT;
  mode_t mode = 0;
  const int flags = readOnly ? O_RDONLY : O_RDWR;
  // The name as given first: when it opens, every part of it exists exactly.
  int fd = OpenRegular(name, flags, &mode, size);
  if (fd == -ENOENT) fd = OpenRegular(ResolveMissingName(name, true), flags, &mode, size);
  if (fd < 0 || readOnly) return fd;
  if (IsReadOnlyMode(mode)) {
    close(fd);
    return -EACCES;
  }
  return fd;
}

int CreateReplacingFile(const std::string& name) {
  if (name.empty()) return -ENOENT;
  if (createsLeft == 0) return -ENOSPC;
  std::string path = ResolveFileName(name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return -EISDIR;
    if (!S_ISREG(st.st_mode)) return -ENODEV;  // never truncate a FIFO or device
    if (IsReadOnlyMode(st.st_mode)) return -EACCES;
  } else if (Exists(path)) {
    // A dangling symbolic link: creating through it would make a file where
    // it points, which erasing the name later would leave behind.
    return -ENOENT;
  }
  const bool existed = Exists(path);
  int fd = OpenRegular(path, O_RDWR | O_CREAT);
  if (fd < 0) return fd;
  if (!existed) NoteDirectoryChanged(path);
  // A file just created is empty already; cutting it anyway would make ext4
  // flush all its data at close (its guard for files replaced by truncation).
  if (existed && ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    return -error;
  }
  if (createsLeft > 0) --createsLeft;
  return fd;
}

namespace {

// Moves up to `count` bytes with read/write (offset < 0) or pread/pwrite;
// returns the count moved, or -errno when nothing could be moved.
int64_t Move(int handle, char* readTo, const char* writeFrom, int64_t count, int64_t offset) {
  int64_t done = 0;
  while (done < count) {
    const size_t want = static_cast<size_t>(count - done);
    ssize_t n;
    if (readTo)
      n = offset < 0 ? read(handle, readTo + done, want) : pread(handle, readTo + done, want, offset + done);
    else
      n = offset < 0 ? write(handle, writeFrom + done, want) : pwrite(handle, writeFrom + done, want, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -errno;
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t CountedWrite(int handle, const void* buffer, int64_t count, int64_t offset) {
  if (writesLeft == 0) return -ENOSPC;
  int64_t done = Move(handle, nullptr, static_cast<const char*>(buffer), count, offset);
  if (writesLeft > 0) --writesLeft;
  return done;
}

}  // namespace

int64_t ReadBlock(int handle, void* buffer, int64_t count) {
  return Move(handle, static_cast<char*>(buffer), nullptr, count, -1);
}

int64_t WriteBlock(int handle, const void* buffer, int64_t count) { return CountedWrite(handle, buffer, count, -1); }

int64_t ReadBlockAt(int handle, void* buffer, int64_t count, int64_t offset) {
  if (offset < 0) return -EINVAL;
  return Move(handle, static_cast<char*>(buffer), nullptr, count, offset);
}

int64_t WriteBlockAt(int handle, const void* buffer, int64_t count, int64_t offset) {
  if (offset < 0) return -EINVAL;
  return CountedWrite(handle, buffer, count, offset);
}

int64_t SizeOfHandle(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0) return -errno;
  return static_cast<int64_t>(st.st_size);
}

int TruncateAt(int handle, int64_t length) {
  if (length < 0) return -EINVAL;
  if (ftruncate(handle, static_cast<off_t>(length)) != 0) return -errno;
  return 0;
}

int CloseHandle(int handle) { return close(handle) == 0 ? 0 : -errno; }

int EraseFileByName(const std::string& name) {
  if (name.empty()) return -ENOENT;
  std::string path = ResolveFileName(name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return -errno;
  if (S_ISDIR(st.st_mode)) return -EISDIR;
  if (S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode)) return -EACCES;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return -ENODEV;
  if (unlink(path.c_str()) != 0) return -errno;
  NoteDirectoryChanged(path);
  return 0;
}

bool FileIdentity(const std::string& name, uint64_t& device, uint64_t& inode) {
  if (name.empty()) return false;
  struct stat st;
  if (stat(ResolveFileName(name).c_str(), &st) != 0) return false;
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::string ProgramPath() {
  const std::string argumentZero = Argument(0);
  char buffer[PATH_MAX];
  if (realpath("/proc/self/exe", buffer)) return buffer;
  if (!argumentZero.empty() && realpath(argumentZero.c_str(), buffer)) return buffer;
  return argumentZero;
}

void FailWritesAfter(int okWrites) { writesLeft = okWrites < 0 ? -1 : okWrites; }
void FailCreatesAfter(int okCreates) { createsLeft = okCreates < 0 ? -1 : okCreates; }

bool CanReadFile(const std::string& name) {
  if (name.empty()) return false;
  struct stat st;
  std::string path = name;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    path = ResolveMissingName(name, true);
    if (stat(path.c_str(), &st) != 0) return false;
  }
  if (!S_ISREG(st.st_mode)) return false;
  // The usual cases answer without asking the system once more.
  static const uid_t user = geteuid();
  if (user == 0) return true;
  if (st.st_uid == user) return (st.st_mode & S_IRUSR) != 0;
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace cartola
