// The file system of Windows. A handle holds a Win32 file handle; names are
// UTF-8 and go to the system as UTF-16; system error codes are turned into
// the program's own codes here and go no further. The file system finds
// names without regard to case by itself.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/windows/wide_text.h"

namespace cartola {

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD LargestTransfer = 1u << 30;
// 100 ns ticks from 1601-01-01, when FILETIME starts, to 1970-01-01.
constexpr int64_t TicksTo1970 = 116444736000000000LL;

FileError FromSystemError(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return FileOk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return FileNotFound;
    case ERROR_DIRECTORY: return NotADirectory;
    case ERROR_TOO_MANY_OPEN_FILES: return TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return AccessDenied;
    case ERROR_INVALID_HANDLE: return InvalidHandle;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return BadName;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK: return InvalidArgument;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return AlreadyExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return DiskFull;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return IoError;
    default: return OtherError;
  }
}

FileError LastError() { return FromSystemError(GetLastError()); }

HANDLE Win32Handle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle.Value); }

bool IsDirectoryName(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A directory refuses to open for writing with "access denied"; it is
// reported as the directory it is.
FileError OpenFailure(const std::wstring& name) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED && IsDirectoryName(name)) return IsADirectory;
  return FromSystemError(error);
}

// Other reparse points (cloud placeholders, deduplicated files) are files.
FileKind KindOfAttributes(DWORD attributes, DWORD reparseTag) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && reparseTag == IO_REPARSE_TAG_SYMLINK)
    return FileKind::SymbolicLink;
  return FileKind::Regular;
}

DWORD ReparseTagOf(HANDLE handle, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ? tag.ReparseTag : 0;
}

// A time in 100 ns ticks since 1601 as seconds and nanoseconds since 1970.
void SplitTicks(int64_t ticksSince1601, int64_t& seconds, int32_t& nanoseconds) {
  const int64_t ticks = ticksSince1601 - TicksTo1970;
  seconds = ticks / 10000000;
  int64_t rest = ticks % 10000000;
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  nanoseconds = static_cast<int32_t>(rest * 100);
}

// The last write, and the last change of the file's attributes or data
// (the last write again where the system does not tell it).
void SetTimes(FileStatus& status, HANDLE handle, FILETIME written) {
  SplitTicks(static_cast<int64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime, status.ModifiedSeconds,
             status.ModifiedNanoseconds);
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    SplitTicks(basic.ChangeTime.QuadPart, status.ChangedSeconds, status.ChangedNanoseconds);
  } else {
    status.ChangedSeconds = status.ModifiedSeconds;
    status.ChangedNanoseconds = status.ModifiedNanoseconds;
  }
}

// Volume serial number and file index are a file's identity here.
FileError StatusOfHandle(HANDLE handle, bool linkItself, FileStatus& status) {
  status = FileStatus();
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    status.Kind = FileKind::Other;  // a console, pipe or device
    return FileOk;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return LastError();
  status.Kind = KindOfAttributes(info.dwFileAttributes, linkItself ? ReparseTagOf(handle, info.dwFileAttributes) : 0);
  status.Writable = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  status.Device = info.dwVolumeSerialNumber;
  status.Inode = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  status.Size = static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  SetTimes(status, handle, info.ftLastWriteTime);
  return FileOk;
}

// Directories open too (for their status), with the backup-semantics flag.
FileError OpenWith(const std::string& path, DWORD access, DWORD disposition, DWORD flags, HANDLE& opened) {
  std::wstring name;
  if (path.empty() || !Utf8ToWide(path, name)) return FileNotFound;
  opened = CreateFileW(name.c_str(), access, ShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  return opened == INVALID_HANDLE_VALUE ? OpenFailure(name) : FileOk;
}

FileError OpenFile(const std::string& path, DWORD access, DWORD disposition, FileHandle& handle, FileStatus& status) {
  HANDLE opened;
  FileError error = OpenWith(path, access, disposition, 0, opened);
  if (error != FileOk) return error;
  if ((error = StatusOfHandle(opened, false, status)) != FileOk) {
    CloseHandle(opened);
    return error;
  }
  handle.Value = reinterpret_cast<intptr_t>(opened);
  return FileOk;
}

// Moves up to `count` bytes at `offset`, on after a short transfer, until
// the count is moved or the file ends.
FileError Move(HANDLE handle, char* readTo, const char* writeFrom, int64_t count, int64_t offset, int64_t& moved) {
  moved = 0;
  if (offset < 0) return InvalidArgument;
  while (moved < count) {
    const int64_t at = offset + moved;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(at) >> 32);
    const DWORD want = count - moved < LargestTransfer ? static_cast<DWORD>(count - moved) : LargestTransfer;
    DWORD done = 0;
    const BOOL ok = readTo ? ReadFile(handle, readTo + moved, want, &done, &where)
                           : WriteFile(handle, writeFrom + moved, want, &done, &where);
    if (!ok) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return moved > 0 ? FileOk : FromSystemError(error);
    }
    if (done == 0) break;
    moved += done;
  }
  return FileOk;
}

struct WindowsFileSystem final : FileSystem {
  FileError Open(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) override {
    const DWORD rights = access == FileAccess::ReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    return OpenFile(path, rights, OPEN_EXISTING, handle, status);
  }

  // CREATE_NEW fails on any name that exists, so no existing file is opened.
  FileError CreateNew(const std::string& path, FileHandle& handle, FileStatus& status) override {
    return OpenFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, handle, status);
  }

  FileError Read(FileHandle handle, void* buffer, int64_t count, int64_t offset, int64_t& moved) override {
    return Move(Win32Handle(handle), static_cast<char*>(buffer), nullptr, count, offset, moved);
  }

  FileError Write(FileHandle handle, const void* buffer, int64_t count, int64_t offset, int64_t& moved) override {
    return Move(Win32Handle(handle), nullptr, static_cast<const char*>(buffer), count, offset, moved);
  }

  // Windows has no call that copies a range between two open files; the
  // caller copies through its buffer.
  FileError CopyRange(FileHandle, int64_t, FileHandle, int64_t, int64_t, int64_t& moved) override {
    moved = 0;
    return NotSupported;
  }

  FileError StatHandle(FileHandle handle, FileStatus& status) override {
    return StatusOfHandle(Win32Handle(handle), false, status);
  }

  FileError Truncate(FileHandle handle, int64_t length) override {
    if (length < 0) return InvalidArgument;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(Win32Handle(handle), FileEndOfFileInfo, &end, sizeof end) ? FileOk : LastError();
  }

  FileError Close(FileHandle handle) override { return CloseHandle(Win32Handle(handle)) ? FileOk : LastError(); }

  // A file repaired is writable, so the read-only attribute, the one bit of
  // mode a new file could lose, is never set on it; the owner of a new file
  // is the user, as it is for the old one written in place.
  FileError CopyOwnerAndMode(FileHandle, FileHandle) override { return FileOk; }

  FileError Sync(FileHandle handle) override { return FlushFileBuffers(Win32Handle(handle)) ? FileOk : LastError(); }

  // NTFS records a rename in its journal itself: nothing to flush.
  FileError SyncDirectory(const std::string&) override { return FileOk; }

  // The lock file is shared for deleting, so that the holder can remove it
  // while another run has it open and waits. A lock file its holder just
  // removed lingers until every handle is closed: it is no lock (Busy, and
  // the caller tries again), and it cannot be opened meanwhile (Busy too).
  FileError Lock(const std::string& path, FileHandle& handle) override {
    handle = FileHandle{};
    HANDLE opened;
    const FileError error = OpenWith(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, 0, opened);
    if (error == AccessDenied && BeingRemoved(path)) return Busy;
    if (error != FileOk) return error;
    OVERLAPPED whole{};
    if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
      const DWORD failure = GetLastError();
      CloseHandle(opened);
      return failure == ERROR_LOCK_VIOLATION || failure == ERROR_IO_PENDING ? Busy : FromSystemError(failure);
    }
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(opened, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending) {
      CloseHandle(opened);
      return Busy;
    }
    handle.Value = reinterpret_cast<intptr_t>(opened);
    return FileOk;
  }

  // A name whose file is removed while still open refuses every open.
  static bool BeingRemoved(const std::string& path) {
    std::wstring name;
    if (!Utf8ToWide(path, name)) return false;
    return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_ACCESS_DENIED;
  }

  FileError Unlock(const std::string& path, FileHandle handle) override {
    const FileError error = Erase(path);
    CloseHandle(Win32Handle(handle));
    return error;
  }

  // Opened without any access right: the status of anything, in use or not.
  FileError Stat(const std::string& path, Links links, FileStatus& status) override {
    const bool linkItself = links == Links::DoNotFollow;
    HANDLE opened;
    FileError error =
        OpenWith(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, linkItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0, opened);
    if (error != FileOk) return error;
    error = StatusOfHandle(opened, linkItself, status);
    CloseHandle(opened);
    return error;
  }

  FileError CheckReadable(const std::string& path) override {
    HANDLE opened;
    FileError error = OpenWith(path, GENERIC_READ, OPEN_EXISTING, 0, opened);
    if (error != FileOk) return error;
    FileStatus status;
    error = StatusOfHandle(opened, false, status);
    CloseHandle(opened);
    if (error != FileOk) return error;
    if (status.Kind == FileKind::Directory) return IsADirectory;
    return status.Kind == FileKind::Regular ? FileOk : NotARegularFile;
  }

  FileError Erase(const std::string& path) override {
    std::wstring name;
    if (!Utf8ToWide(path, name)) return FileNotFound;
    return DeleteFileW(name.c_str()) ? FileOk : OpenFailure(name);
  }

  FileError Rename(const std::string& from, const std::string& to) override {
    std::wstring source;
    std::wstring target;
    if (!Utf8ToWide(from, source) || !Utf8ToWide(to, target)) return FileNotFound;
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? FileOk : LastError();
  }

  // A hidden or system file is no plain file for a directory search, the
  // same as a name beginning with "." elsewhere: it is told as Other.
  FileError ListDirectory(const std::string& path, const DirectoryVisitor& visit) override {
    std::string pattern = path.empty() ? "." : path;
    if (pattern.back() != '/' && pattern.back() != '\\') pattern += '\\';
    std::wstring wide;
    if (!Utf8ToWide(pattern + "*", wide)) return FileNotFound;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND ? FileOk : FromSystemError(error);  // no entry at all
    }
    do {
      const DWORD attributes = entry.dwFileAttributes;
      const bool hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
      const FileKind kind = hidden ? FileKind::Other : KindOfAttributes(attributes, entry.dwReserved0);
      visit(WideToUtf8(entry.cFileName).c_str(), kind);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return FileOk;
  }

  // A search for the name itself, without a wildcard, reports the entry as
  // stored.
  std::string StoredName(const std::string& path) override {
    std::wstring wide;
    if (path.find_first_of("*?") != std::string::npos || !Utf8ToWide(path, wide)) return path;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return path;
    FindClose(search);
    return DirectoryPart(path) + WideToUtf8(entry.cFileName);
  }

  std::string ProgramPath(const std::string& argumentZero) override {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return argumentZero;
    return WideToUtf8(path.c_str(), static_cast<int>(length));
  }
};

}  // namespace

size_t NameStart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? 0 : cut + 1;
}

FileSystem& SystemFileSystem() {
  static WindowsFileSystem system;
  return system;
}

}  // namespace cartola
