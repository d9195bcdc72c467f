// Regular files by name over the file system in use: the lookup without
// regard to case, and the checks that keep anything but a regular file (and
// a read-only one from being written) out.
#include "platform/file_access.h"

#include <random>
#include <vector>

#include "platform/command_line.h"
#include "platform/ending_signals.h"
#include "platform/name_lookup.h"
#include "platform/temporary_files.h"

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

FileError RefusedKind(FileKind kind) { return kind == FileKind::Directory ? IsADirectory : NotARegularFile; }

// A kind a listing tells that is surely no regular file (a symbolic link and
// an untold kind may still end at one).
bool ListedAsNoFile(FileKind kind) { return kind == FileKind::Directory || kind == FileKind::Other; }

// Opens `path` and keeps it open only when it is a regular file.
FileError OpenRegular(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) {
  FileSystem& files = FileSystemInUse();
  FileHandle opened;
  FileError error = files.Open(path, access, opened, status);
  if (error != FileOk) return error;
  if (status.Kind != FileKind::Regular) {
    files.Close(opened);
    return RefusedKind(status.Kind);
  }
  handle = opened;
  return FileOk;
}

// Eight random hexadecimal digits: for a hidden name whose target's name is
// too long to be part of it.
std::string RandomDigits() {
  static std::mt19937 numbers{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string text;
  const uint32_t value = numbers();
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0x0F];
  return text;
}

// Room for a name in a directory on every system this builds for.
constexpr size_t LongestName = 255;

// `prefix` and the target's own name, in the target's directory; a second
// and later attempt add ".2", ".3" and so on (a leftover holds the name).
std::string HiddenName(const char* prefix, const std::string& target, int attempt) {
  std::string name = prefix + target.substr(NameStart(target));
  if (attempt > 0) name += "." + std::to_string(attempt + 1);
  if (name.size() > LongestName) name = prefix + RandomDigits();
  return DirectoryPart(target) + name;
}

}  // namespace

std::string NewCopyName(const std::string& target, int attempt) { return HiddenName(NewCopyPrefix, target, attempt); }

std::string OldCopyName(const std::string& target, int attempt) { return HiddenName(OldCopyPrefix, target, attempt); }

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
      if (!match.empty())
        found = match;
      else
        searching = false;  // nothing below a missing component can match
    }
    resolved += found;
    if (i + 1 < parts.size()) resolved += '/';
  }
  return resolved;
}

FileError OpenExistingFile(const std::string& name, FileAccess access, FileHandle& handle, OpenedFile* opened) {
  handle = FileHandle{};
  if (name.empty()) return FileNotFound;
  FileStatus status;
  std::string path = name;
  FileKind kind;
  FileError error;
  if (LookUpHeld(name, path, kind)) {
    // The held listing names the entry and its kind: nothing fails to open.
    error = path.empty()           ? FileNotFound
            : ListedAsNoFile(kind) ? RefusedKind(kind)
                                   : OpenRegular(path, access, handle, status);
  } else {
    // The name as given first: when it opens, every part of it exists exactly.
    path = name;
    error = OpenRegular(path, access, handle, status);
    if (error == FileNotFound) {
      path = ResolveMissingName(name, true);
      error = OpenRegular(path, access, handle, status);
    }
  }
  if (error != FileOk) return error;
  if (access == FileAccess::ReadWrite && !status.Writable) {
    FileSystemInUse().Close(handle);
    handle = FileHandle{};
    return AccessDenied;
  }
  if (opened) *opened = {FileSystemInUse().StoredName(path), status};
  return FileOk;
}

FileError CheckReplaceable(const std::string& path) {
  if (path.empty()) return FileNotFound;
  FileStatus status;
  const FileError error = FileSystemInUse().Stat(path, Links::DoNotFollow, status);
  if (error == FileNotFound) return FileOk;
  if (error != FileOk) return error;
  if (status.Kind == FileKind::SymbolicLink) return FileOk;
  if (status.Kind != FileKind::Regular) return RefusedKind(status.Kind);
  return status.Writable ? FileOk : AccessDenied;
}

FileError CreateTemporaryFile(const std::string& target, std::string& temporary, FileHandle& handle,
                              FileStatus& status) {
  handle = FileHandle{};
  temporary.clear();
  FileError error = AlreadyExists;
  // A run that was killed may have left the name; the next is tried.
  for (int attempt = 0; attempt < 16 && error == AlreadyExists; ++attempt) {
    const std::string name = NewCopyName(target, attempt);
    HoldEndingSignals();
    error = FileSystemInUse().CreateNew(name, handle, status);
    if (error == FileOk) {
      temporary = name;
      NoteTemporaryFile(name);
    }
    ReleaseEndingSignals();
  }
  if (error != FileOk) {
    handle = FileHandle{};
    return error;
  }
  NoteEntryMade(temporary);
  return FileOk;
}

FileError ReplaceWithFile(const std::string& temporary, const std::string& target) {
  HoldEndingSignals();
  const FileError error = FileSystemInUse().Rename(temporary, target);
  if (error == FileOk) {
    ForgetTemporaryFile(temporary);
    NoteEntryRemoved(temporary);
    NoteEntryMade(target);
  }
  ReleaseEndingSignals();
  return error;
}

FileError EraseTemporaryFile(const std::string& temporary) {
  HoldEndingSignals();
  const FileError error = FileSystemInUse().Erase(temporary);
  ForgetTemporaryFile(temporary);
  ReleaseEndingSignals();
  if (error == FileOk) NoteEntryRemoved(temporary);
  return error;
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
  NoteEntryRemoved(path);
  return FileOk;
}

FileError FreeOldCopyName(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = OldCopyName(target, attempt);
    FileStatus status;
    const FileError error = FileSystemInUse().Stat(name, Links::DoNotFollow, status);
    if (error == FileNotFound) return FileOk;
    if (error != FileOk) return error;
  }
  name.clear();
  return AlreadyExists;
}

FileError TurnIntoOldCopy(const std::string& temporary, const std::string& target, std::string& hidden) {
  hidden.clear();
  std::string name;
  FileError error = FreeOldCopyName(target, name);
  if (error != FileOk) return error;
  HoldEndingSignals();
  error = FileSystemInUse().Rename(temporary, name);
  if (error == FileOk) ForgetTemporaryFile(temporary);
  ReleaseEndingSignals();
  if (error != FileOk) return error;
  NoteEntryRemoved(temporary);
  NoteEntryMade(name);
  hidden = name;
  return FileOk;
}

FileError KeepUnderHiddenName(const std::string& target, std::string& hidden) {
  hidden.clear();
  FileSystem& files = FileSystemInUse();
  FileStatus status;
  FileError error = files.Stat(target, Links::DoNotFollow, status);
  if (error == FileNotFound) return FileOk;
  if (error != FileOk) return error;
  std::string name;
  if ((error = FreeOldCopyName(target, name)) != FileOk) return error;
  HoldEndingSignals();
  error = files.Rename(target, name);
  ReleaseEndingSignals();
  if (error != FileOk) return error;
  NoteEntryRemoved(target);
  NoteEntryMade(name);
  hidden = name;
  return FileOk;
}

FileError PutBackHiddenFile(const std::string& hidden, const std::string& target) {
  const FileError error = FileSystemInUse().Rename(hidden, target);
  if (error == FileOk) {
    NoteEntryRemoved(hidden);
    NoteEntryMade(target);
  }
  return error;
}

FileError EraseHiddenFile(const std::string& hidden) {
  const FileError error = FileSystemInUse().Erase(hidden);
  if (error == FileOk) NoteEntryRemoved(hidden);
  return error;
}

bool FileIdentity(const std::string& name, uint64_t& device, uint64_t& inode) {
  if (name.empty()) return false;
  FileStatus status;
  if (FileSystemInUse().Stat(ResolveFileName(name), Links::Follow, status) != FileOk) return false;
  device = status.Device;
  inode = status.Inode;
  return true;
}

std::string ProgramPath() { return FileSystemInUse().ProgramPath(ProgramAsStarted()); }

namespace {

// `check` of the name as found: as a held listing tells it, else as given,
// else as resolved.
template <class Check>
FileError CheckFoundName(const std::string& name, const Check& check) {
  if (name.empty()) return FileNotFound;
  std::string stored;
  FileKind kind;
  if (LookUpHeld(name, stored, kind))
    return stored.empty() ? FileNotFound : ListedAsNoFile(kind) ? RefusedKind(kind) : check(stored);
  FileError error = check(name);
  if (error == FileNotFound) error = check(ResolveMissingName(name, true));
  return error;
}

}  // namespace

bool CanReadFile(const std::string& name) {
  return CheckFoundName(name, [](const std::string& path) { return FileSystemInUse().CheckReadable(path); }) == FileOk;
}

int64_t ReadableFileSize(const std::string& name) {
  int64_t size = -1;
  const FileError error = CheckFoundName(
      name, [&size](const std::string& path) { return FileSystemInUse().CheckReadableSize(path, size); });
  return error == FileOk ? size : -1;
}

}  // namespace cartola
