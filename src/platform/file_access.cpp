// Regular files by name over the file system in use: the lookup without
// regard to case, and the checks that keep anything but a regular file (and
// a read-only one from being written) out.
#include "platform/file_access.h"

#include <vector>

#include "platform/command_line.h"
#include "platform/name_lookup.h"

namespace cartola {

namespace {

bool Exists(const std::string& path) {
  FileStatus status;
  return FileSystemInUse().Stat(path, Links::DoNotFollow, status) == FileOk;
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

FileError RefusedKind(FileKind kind) {
  return kind == FileKind::Directory ? IsADirectory : NotARegularFile;
}

// A kind a listing tells that is surely no regular file (a symbolic link and
// an untold kind may still end at one).
bool ListedAsNoFile(FileKind kind) { return kind == FileKind::Directory || kind == FileKind::Other; }

// Opens (or creates) `path` and keeps it open only when it is a regular file.
FileError OpenRegular(const std::string& path, bool create, FileAccess access, FileHandle& handle,
                      FileStatus& status) {
  FileSystem& files = FileSystemInUse();
  FileHandle opened;
  FileError error = create ? files.Create(path, opened, status) : files.Open(path, access, opened, status);
  if (error != FileOk) return error;
  if (status.Kind != FileKind::Regular) {
    files.Close(opened);
    return RefusedKind(status.Kind);
  }
  handle = opened;
  return FileOk;
}

}  // namespace

std::string ResolveFileName(const std::string& name) { return ResolveMissingName(name, false); }

std::string ResolveMissingName(const std::string& name, bool exactIsMissing) {
  if (name.empty()) return name;
  std::string stored;
  FileKind kind;
  if (LookUpHeld(name, stored, kind)) return stored.empty() ? name : stored;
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

FileError OpenExistingFile(const std::string& name, bool readOnly, FileHandle& handle, int64_t* size) {
  handle = FileHandle{};
  if (name.empty()) return FileNotFound;
  const FileAccess access = readOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite;
  FileStatus status;
  std::string stored;
  FileKind kind;
  FileError error;
  if (LookUpHeld(name, stored, kind)) {
    // The held listing names the entry and its kind: nothing fails to open.
    error = stored.empty()           ? FileNotFound
            : ListedAsNoFile(kind) ? RefusedKind(kind)
                                   : OpenRegular(stored, false, access, handle, status);
  } else {
    // The name as given first: when it opens, every part of it exists exactly.
    error = OpenRegular(name, false, access, handle, status);
    if (error == FileNotFound) error = OpenRegular(ResolveMissingName(name, true), false, access, handle, status);
  }
  if (error != FileOk) return error;
  if (!readOnly && !status.Writable) {
    FileSystemInUse().Close(handle);
    handle = FileHandle{};
    return AccessDenied;
  }
  if (size) *size = status.Size;
  return FileOk;
}

FileError CreateReplacingFile(const std::string& name, FileHandle& handle) {
  handle = FileHandle{};
  if (name.empty()) return FileNotFound;
  FileSystem& files = FileSystemInUse();
  const std::string path = ResolveFileName(name);
  FileStatus status;
  const bool existed = files.Stat(path, Links::Follow, status) == FileOk;
  if (existed) {
    // Never truncate a directory, FIFO or device, nor a read-only file.
    if (status.Kind != FileKind::Regular) return RefusedKind(status.Kind);
    if (!status.Writable) return AccessDenied;
  } else if (Exists(path)) {
    // A dangling symbolic link: creating through it would make a file where
    // it points, which erasing the name later would leave behind.
    return FileNotFound;
  }
  FileError error = OpenRegular(path, true, FileAccess::ReadWrite, handle, status);
  if (error != FileOk) return error;
  if (!existed) NoteDirectoryChanged(path);
  // A file just created is empty already; cutting it anyway would make ext4
  // flush all its data at close (its guard for files replaced by truncation).
  if (existed && (error = files.Truncate(handle, 0)) != FileOk) {
    files.Close(handle);
    handle = FileHandle{};
    return error;
  }
  return FileOk;
}

FileError EraseFileByName(const std::string& name) {
  if (name.empty()) return FileNotFound;
  FileSystem& files = FileSystemInUse();
  const std::string path = ResolveFileName(name);
  FileStatus status;
  FileError error = files.Stat(path, Links::DoNotFollow, status);
  if (error != FileOk) return error;
  if (status.Kind == FileKind::Directory) return IsADirectory;
  if (status.Kind == FileKind::Regular && !status.Writable) return AccessDenied;
  if (status.Kind != FileKind::Regular && status.Kind != FileKind::SymbolicLink) return NotARegularFile;
  if ((error = files.Erase(path)) != FileOk) return error;
  NoteDirectoryChanged(path);
  return FileOk;
}

bool FileIdentity(const std::string& name, uint64_t& device, uint64_t& inode) {
  if (name.empty()) return false;
  FileStatus status;
  if (FileSystemInUse().Stat(ResolveFileName(name), Links::Follow, status) != FileOk) return false;
  device = status.Device;
  inode = status.Inode;
  return true;
}

bool ListedAsOneRegularFile(const std::string& first, const std::string& second) {
  std::string firstStored, secondStored;
  FileKind firstKind, secondKind;
  return LookUpHeld(first, firstStored, firstKind) && LookUpHeld(second, secondStored, secondKind) &&
         !firstStored.empty() && firstStored == secondStored && firstKind == FileKind::Regular;
}

std::string ProgramPath() { return FileSystemInUse().ProgramPath(Argument(0)); }

bool CanReadFile(const std::string& name) {
  if (name.empty()) return false;
  FileSystem& files = FileSystemInUse();
  std::string stored;
  FileKind kind;
  if (LookUpHeld(name, stored, kind))
    return !stored.empty() && !ListedAsNoFile(kind) && files.CheckReadable(stored) == FileOk;
  FileError error = files.CheckReadable(name);
  if (error == FileNotFound) error = files.CheckReadable(ResolveMissingName(name, true));
  return error == FileOk;
}

}  // namespace cartola
