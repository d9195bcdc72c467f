// Byte files and text files over the platform's file access, with the one
// program-wide pending error code.
#include "image/file_services.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "image/image_info.h"
#include "platform/console.h"
#include "platform/ending_signals.h"
#include "platform/file_access.h"
#include "platform/pending_error.h"
#include "platform/standard_streams.h"

namespace cartola {

namespace {

// Codes of our own, beside the file system's.
constexpr int ErrorShortRead = 100;
constexpr int ErrorShortWrite = 101;
constexpr int ErrorNotOpen = 103;
constexpr int ErrorNotOpenForWriting = 105;

constexpr size_t MaxLineLength = 255;
constexpr int64_t TextChunk = 4096;

// Records `code` as a failure of `file`.
void Fail(ByteFile& file, int code) {
  RecordFileError(code);
  file.Failed = true;
}

// Records `error` when it is a failure of `file`.
bool Failed(ByteFile& file, FileError error) {
  if (error == FileOk) return false;
  Fail(file, error);
  return true;
}

bool RequireOpen(ByteFile& file) {
  if (IsOpen(file.Handle)) return true;
  Fail(file, ErrorNotOpen);
  return false;
}

// The file's bytes from `offset` to `end` (or to its end), as they are now,
// onto the record of a file changed in place.
bool KeepOldBytes(ByteFile& file, int64_t offset, int64_t end) {
  if (!file.Keeping) return true;
  FileStatus status;
  FileError error = FileSystemInUse().StatHandle(file.Handle, status);
  if (Failed(file, error)) return false;
  KeptBytes kept;
  kept.Offset = offset;
  const int64_t count = std::max<int64_t>(0, std::min(end, status.Size) - offset);
  kept.Bytes.resize(static_cast<size_t>(count));
  int64_t done = 0;
  if (count > 0) {
    error = FileSystemInUse().Read(file.Handle, &kept.Bytes[0], count, offset, done);
    if (Failed(file, error)) return false;
    if (done < count) {
      Fail(file, ErrorShortRead);
      return false;
    }
  }
  file.Kept.push_back(std::move(kept));
  return true;
}

// Byte files keep their own position and move bytes at it, so positioning
// costs no call of its own.
void MoveBytes(ByteFile& file, void* readTo, const void* writeFrom, int32_t count, int32_t* moved, int shortCode) {
  if (moved) *moved = 0;
  if (!RequireOpen(file)) return;
  if (count <= 0) return;
  if (!readTo && !KeepOldBytes(file, file.Position, file.Position + count)) return;
  FileSystem& files = FileSystemInUse();
  int64_t done = 0;
  const FileError error = readTo ? files.Read(file.Handle, readTo, count, file.Position, done)
                                 : files.Write(file.Handle, writeFrom, count, file.Position, done);
  if (!readTo) file.Written = true;
  if (Failed(file, error)) {
    if (!readTo) file.Size = -1;  // a failed write may have stored part of it
    return;
  }
  file.Position += done;
  if (!readTo && file.Size >= 0 && file.Position > file.Size) file.Size = file.Position;
  if (moved)
    *moved = static_cast<int32_t>(done);
  else if (done < count)
    Fail(file, shortCode);
}

// Lets go of the handle; the names of a new file stay.
void ReleaseHandle(ByteFile& file) {
  file.Handle = FileHandle{};
  file.Position = 0;
  file.Size = -1;
  file.Written = false;
}

constexpr size_t TextWriteChunk = 16384;

void FlushText(TextFile& text) {
  ByteFile& file = text.File;
  if (text.Unwritten.empty() || !IsOpen(file.Handle)) return;
  const int64_t size = static_cast<int64_t>(text.Unwritten.size());
  int64_t done = 0;
  file.Written = true;
  if (!Failed(file, FileSystemInUse().Write(file.Handle, text.Unwritten.data(), size, file.Position, done)) &&
      done < size)
    Fail(file, ErrorShortWrite);
  file.Position += done;
  text.Unwritten.clear();
}

void WriteRaw(TextFile& text, const std::string& bytes) {
  if (FileErrorPending()) return;
  if (!RequireOpen(text.File)) return;
  if (!text.Writing) {
    Fail(text.File, ErrorNotOpenForWriting);
    return;
  }
  text.Unwritten += bytes;
  if (text.Unwritten.size() >= TextWriteChunk) FlushText(text);
}

// Reads more bytes into the text file's look-ahead; false at the end.
bool FillLookAhead(TextFile& text) {
  if (text.AtEnd) return false;
  text.Pending.erase(0, text.Next);
  text.Next = 0;
  char chunk[TextChunk];
  int64_t got = 0;
  ByteFile& file = text.File;
  if (Failed(file, FileSystemInUse().Read(file.Handle, chunk, TextChunk, file.Position, got)) || got == 0) {
    text.AtEnd = true;
    return false;
  }
  file.Position += got;
  text.Pending.append(chunk, static_cast<size_t>(got));
  return true;
}

// Takes the next byte of a text file being read; false at the end.
bool NextTextByte(TextFile& text, char& ch) {
  if (text.Next >= text.Pending.size() && !FillLookAhead(text)) return false;
  ch = text.Pending[text.Next++];
  return true;
}

bool EntryExists(const std::string& path) {
  FileStatus status;
  return FileSystemInUse().Stat(path, Links::DoNotFollow, status) == FileOk;
}

std::string ShownName(const std::string& path) { return path.substr(NameStart(path)); }

// Each leftover is told once a run, however often its target is used.
void TellLeftover(const std::string& leftover, const std::string& target, bool old) {
  static std::set<std::string> told;
  if (!told.insert(leftover).second) return;
  const std::string name = ShownName(target);
  ReportNotice(StandardErrorLine(
      ShownName(leftover) + (old ? " holds the old " : " holds a new ") + name + ", left by a run that did not end: " +
      (old ? "rename it to " + name + " to put the old file back, or remove it" : "remove it") +
      " (see \"After a crash or power loss\" in the manual)"));
}

}  // namespace

void TellLeftoversOf(const std::string& target) {
  if (target.empty()) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string made = NewCopyName(target, attempt);
    const std::string kept = OldCopyName(target, attempt);
    if (EntryExists(made)) TellLeftover(made, target, false);
    if (EntryExists(kept)) TellLeftover(kept, target, true);
  }
}

void OpenFile(ByteFile& file, const std::string& name, FileAccess access) {
  if (IsOpen(file.Handle)) CloseFile(file);
  file = ByteFile{};
  file.Name = name;
  file.Access = access;
  OpenedFile opened;
  if (Failed(file, OpenExistingFile(name, access, file.Handle, &opened))) return;
  file.Name = opened.Name;
  file.Opened = opened.Status;
  file.Size = opened.Status.Size;
  if (access == FileAccess::ReadWrite) TellLeftoversOf(file.Name);
}

void CreateFile(ByteFile& file, const std::string& name) {
  if (IsOpen(file.Handle)) CloseFile(file);
  file = ByteFile{};
  file.Name = ResolveFileName(name);
  file.Access = FileAccess::ReadWrite;
  if (Failed(file, CheckReplaceable(file.Name))) return;
  TellLeftoversOf(file.Name);
  if (Failed(file, CreateTemporaryFile(file.Name, file.Temporary, file.Handle, file.Opened))) return;
  file.Size = 0;
}

void ReadBytes(ByteFile& file, void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, buffer, nullptr, count, moved, ErrorShortRead);
}

void WriteBytes(ByteFile& file, const void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, nullptr, buffer, count, moved, ErrorShortWrite);
}

bool CopyInSystem(ByteFile& source, ByteFile& target, int64_t count, int64_t& copied) {
  copied = 0;
  if (!RequireOpen(source) || !RequireOpen(target) || count <= 0) return true;
  const FileError error =
      FileSystemInUse().CopyRange(source.Handle, source.Position, target.Handle, target.Position, count, copied);
  if (error == NotSupported) return false;
  // A failure is not recorded here: the system does not tell which side
  // failed, so the caller's block loop meets it again and tells it against
  // the file it belongs to.
  source.Position += copied;
  target.Position += copied;
  if (target.Size >= 0 && target.Position > target.Size) target.Size = target.Position;
  return true;
}

bool WriteOrPutBack(ByteFile& file, int64_t offset, const void* bytes, int32_t count) {
  const int64_t size = FileSizeOf(file);
  if (file.Failed) return false;
  // The old bytes the write covers: a failed write is cut back to `size`
  // and these go back in place, which a full disk does not refuse.
  std::string old(static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(count, size - offset))), '\0');
  int32_t kept = 0;
  SeekFile(file, offset);
  if (!old.empty()) ReadBytes(file, old.data(), static_cast<int32_t>(old.size()), &kept);
  if (file.Failed || kept != static_cast<int32_t>(old.size())) return false;
  SeekFile(file, offset);
  WriteBytes(file, bytes, count);
  if (!file.Failed) return true;
  SeekFile(file, size);
  TruncateFile(file);
  SeekFile(file, offset);
  if (!old.empty()) WriteBytes(file, old.data(), static_cast<int32_t>(old.size()));
  return false;
}

void SeekFile(ByteFile& file, int64_t offset) {
  if (!RequireOpen(file)) return;
  if (offset < 0)
    Fail(file, InvalidArgument);
  else
    file.Position = offset;
}

// A file is opened and closed within one operation, so the size known from
// the open and this file's own writes is its size.
int64_t FileSizeOf(ByteFile& file) {
  if (!RequireOpen(file)) return 0;
  if (file.Size >= 0) return file.Size;
  FileStatus status;
  if (!FileStatusOf(file, status)) return 0;
  file.Size = status.Size;
  return status.Size;
}

bool SameFileUnchanged(const FileStatus& now, const FileStatus& seen) {
  return now.Device == seen.Device && now.Inode == seen.Inode && now.Size == seen.Size &&
         now.ModifiedSeconds == seen.ModifiedSeconds && now.ModifiedNanoseconds == seen.ModifiedNanoseconds &&
         now.ChangedSeconds == seen.ChangedSeconds && now.ChangedNanoseconds == seen.ChangedNanoseconds;
}

bool FileStatusOf(ByteFile& file, FileStatus& status) {
  if (!RequireOpen(file)) return false;
  return !Failed(file, FileSystemInUse().StatHandle(file.Handle, status));
}

void TruncateFile(ByteFile& file) {
  if (!RequireOpen(file)) return;
  if (!KeepOldBytes(file, file.Position, INT64_MAX)) return;
  file.Written = true;
  file.Size = Failed(file, FileSystemInUse().Truncate(file.Handle, file.Position)) ? -1 : file.Position;
}

void CloseFile(ByteFile& file) {
  if (!RequireOpen(file)) return;
  FileSystem& files = FileSystemInUse();
  if (file.Written && !file.Failed) Failed(file, files.Sync(file.Handle));
  file.Written = false;
  const FileError error = files.Close(file.Handle);
  if (file.Access == FileAccess::ReadWrite) Failed(file, error);
  ReleaseHandle(file);
}

bool IsOpen(const ByteFile& file) { return IsOpen(file.Handle); }

bool PutFileInPlace(ByteFile& file) {
  if (file.Temporary.empty()) return false;
  if (IsOpen(file)) CloseFile(file);
  if (!file.Failed && !Failed(file, ReplaceWithFile(file.Temporary, file.Name))) {
    file.Temporary.clear();
    Failed(file, FileSystemInUse().SyncDirectory(DirectoryPart(file.Name)));
    return true;
  }
  DiscardFile(file);
  return false;
}

void TakeOwnerAndModeOf(ByteFile& file, ByteFile& from) {
  if (!RequireOpen(file) || !RequireOpen(from)) return;
  Failed(file, FileSystemInUse().CopyOwnerAndMode(from.Handle, file.Handle));
}

void KeepChanges(ByteFile& file) {
  if (!IsOpen(file.Handle)) return;
  file.Keeping = true;
  file.Kept.clear();
  FileStatus status;
  if (!FileStatusOf(file, status)) return;
  file.SizeBefore = status.Size;
}

bool UndoChanges(ByteFile& file) {
  if (!file.Keeping) return true;
  file.Keeping = false;
  FileSystem& files = FileSystemInUse();
  const bool reopen = !IsOpen(file.Handle);
  if (reopen && OpenExistingFile(file.Name, FileAccess::ReadWrite, file.Handle) != FileOk) return false;
  bool whole = file.SizeBefore >= 0;
  for (auto kept = file.Kept.rbegin(); kept != file.Kept.rend(); ++kept) {
    const int64_t count = static_cast<int64_t>(kept->Bytes.size());
    int64_t done = 0;
    if (count > 0 &&
        (files.Write(file.Handle, kept->Bytes.data(), count, kept->Offset, done) != FileOk || done != count))
      whole = false;
  }
  // Cut only once every old byte is back: a file the writes could not
  // restore stays whole as it was changed, rather than cut short.
  if (whole && files.Truncate(file.Handle, file.SizeBefore) != FileOk) whole = false;
  if (whole && files.Sync(file.Handle) != FileOk) whole = false;
  file.Kept.clear();
  file.Written = false;
  file.Size = -1;
  if (reopen) {
    if (files.Close(file.Handle) != FileOk) whole = false;
    ReleaseHandle(file);
  }
  return whole;
}

bool WriteDifferingBytes(ByteFile& file, int64_t offset, const void* bytes, int32_t count) {
  const auto* wanted = static_cast<const uint8_t*>(bytes);
  std::string now(static_cast<size_t>(std::max(count, 0)), '\0');
  int32_t held = 0;
  SeekFile(file, offset);
  if (count > 0) ReadBytes(file, &now[0], count, &held);
  if (file.Failed) return false;
  int32_t first = 0;
  while (first < held && static_cast<uint8_t>(now[static_cast<size_t>(first)]) == wanted[first]) ++first;
  int32_t end = count;
  if (held == count)
    while (end > first && static_cast<uint8_t>(now[static_cast<size_t>(end - 1)]) == wanted[end - 1]) --end;
  if (first >= end) return true;
  return WriteOrPutBack(file, offset + first, wanted + first, end - first);
}

namespace {

// The whole of the file `name`; false when it cannot be read. Records nothing.
bool ReadWhole(const std::string& name, std::string& bytes) {
  FileSystem& files = FileSystemInUse();
  FileHandle handle;
  OpenedFile opened;
  if (OpenExistingFile(name, FileAccess::ReadOnly, handle, &opened) != FileOk) return false;
  bytes.assign(static_cast<size_t>(opened.Status.Size), '\0');
  int64_t done = 0;
  const bool read = opened.Status.Size == 0 || (files.Read(handle, &bytes[0], opened.Status.Size, 0, done) == FileOk &&
                                                done == opened.Status.Size);
  files.Close(handle);
  return read;
}

// The old file of a run that went through, which could not be erased.
void TellUnerasedCopy(const std::string& hidden, const std::string& target) {
  ReportNotice(StandardErrorLine("Cannot remove " + ShownName(hidden) + ", the old " + ShownName(target) +
                                 " that this run replaced: remove it yourself"));
}

// One step of a run's moves: a new file taking its name, or a name removed,
// and the hidden name its old file is kept under meanwhile ("" for none).
struct MoveStep {
  std::string Name;
  ByteFile* Made = nullptr;  // nullptr: the name is removed
  std::string Hidden;
  bool Done = false;  // the new file has the name, or the name is gone
};

// The steps taken so far go back, last first, and the changed files too.
void PutEveryNameBack(std::vector<MoveStep>& steps, const FileMoves& moves) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (!step->Hidden.empty())
      PutBackHiddenFile(step->Hidden, step->Name);
    else if (step->Done && step->Made)
      FileSystemInUse().Erase(step->Name);  // nothing had the name before
  }
  for (ByteFile* file : moves.Made) DiscardFile(*file);
  for (ByteFile* file : moves.Changed) UndoChanges(*file);
}

// Takes one step; false (the failure recorded against `failed`) when it fails.
bool TakeStep(MoveStep& step, bool keepOld, ByteFile& failed) {
  if (keepOld && Failed(failed, KeepUnderHiddenName(step.Name, step.Hidden))) return false;
  if (step.Made) {
    if (Failed(failed, ReplaceWithFile(step.Made->Temporary, step.Name))) return false;
    step.Made->Temporary.clear();
  } else if (step.Hidden.empty()) {
    const FileError error = EraseFileByName(step.Name);
    if (error != FileNotFound && Failed(failed, error)) return false;
  }
  step.Done = true;
  return true;
}

// Makes the steps' renames and removals durable: each directory once. The
// name of a step whose directory failed, else "".
std::string SyncDirectoriesOf(const std::vector<MoveStep>& steps) {
  std::vector<std::string> synced;
  for (const MoveStep& step : steps) {
    const std::string directory = DirectoryPart(step.Name);
    if (std::find(synced.begin(), synced.end(), directory) != synced.end()) continue;
    synced.push_back(directory);
    ByteFile failed;
    if (Failed(failed, FileSystemInUse().SyncDirectory(directory))) return step.Name;
  }
  return "";
}

}  // namespace

std::string PutInPlaceTogether(const FileMoves& moves) {
  HoldEndingSignals();
  std::string failedName;
  for (ByteFile* file : moves.Changed) {
    if (IsOpen(*file)) CloseFile(*file);
    if (file->Failed && failedName.empty()) failedName = file->Name;
  }
  for (ByteFile* file : moves.Made) {
    if (IsOpen(*file)) CloseFile(*file);
    if (file->Failed && failedName.empty()) failedName = file->Name;
  }
  // The last new file leads: its step comes first and its old copy goes
  // first at the end, so while that copy is on disk the run was not through
  // (what the manual's recovery goes by).
  std::vector<MoveStep> steps;
  if (!moves.Made.empty()) steps.push_back({moves.Made.back()->Name, moves.Made.back(), "", false});
  for (const std::string& name : moves.Removed) {
    TellLeftoversOf(name);
    steps.push_back({name, nullptr, "", false});
  }
  for (size_t i = 0; i + 1 < moves.Made.size(); ++i) steps.push_back({moves.Made[i]->Name, moves.Made[i], "", false});
  size_t taken = 0;
  for (; failedName.empty() && taken < steps.size(); ++taken) {
    MoveStep& step = steps[taken];
    ByteFile removal;  // a removal's failure is recorded against no open file
    // Every old file is kept, the last too: the sync of the directories
    // after the last step may still fail the run.
    if (!TakeStep(step, true, step.Made ? *step.Made : removal)) {
      failedName = step.Name;
      ++taken;
    }
  }
  steps.resize(taken);
  if (failedName.empty()) failedName = SyncDirectoriesOf(steps);
  if (!failedName.empty()) {
    PutEveryNameBack(steps, moves);
  } else {
    for (const MoveStep& step : steps)
      if (!step.Hidden.empty() && EraseHiddenFile(step.Hidden) != FileOk) TellUnerasedCopy(step.Hidden, step.Name);
    for (ByteFile* file : moves.Changed) file->Keeping = false;
  }
  ReleaseEndingSignals();
  return failedName;
}

bool KeepOldCopyOnDisk(const std::string& name, std::string& copy) {
  copy.clear();
  ByteFile old;
  OpenFile(old, name);
  ByteFile file;
  CreateFile(file, name);
  int32_t got = 0;
  do {
    ReadBytes(old, TransferBuffer, TransferBufferSize, &got);
    if (got > 0) WriteBytes(file, TransferBuffer, got);
  } while (got > 0 && !old.Failed && !file.Failed);
  if (IsOpen(old)) CloseFile(old);
  if (IsOpen(file)) CloseFile(file);  // synced before it takes the name
  if (old.Failed || file.Failed || Failed(file, TurnIntoOldCopy(file.Temporary, file.Name, copy)) ||
      Failed(file, FileSystemInUse().SyncDirectory(DirectoryPart(name)))) {
    DiscardFile(file);
    if (!copy.empty()) EraseHiddenFile(copy);
    copy.clear();
    return false;
  }
  file.Temporary.clear();
  return true;
}

void EraseOldCopy(const std::string& copy, const std::string& name, bool unlessChanged) {
  if (copy.empty()) return;
  std::string now;
  std::string old;
  if (unlessChanged && !(ReadWhole(name, now) && ReadWhole(copy, old) && now == old)) {
    TellLeftoversOf(name);
    return;
  }
  if (EraseHiddenFile(copy) != FileOk) TellUnerasedCopy(copy, name);
}

void DiscardFile(ByteFile& file) {
  if (IsOpen(file)) FileSystemInUse().Close(file.Handle);
  ReleaseHandle(file);
  if (file.Temporary.empty()) return;
  EraseTemporaryFile(file.Temporary);
  file.Temporary.clear();
}

void EraseFile(const std::string& name) {
  ByteFile erased;
  Failed(erased, EraseFileByName(name));
}

void CreateTextFile(TextFile& file, const std::string& name) {
  if (IsOpen(file)) CloseTextFile(file);
  file = TextFile{};
  CreateFile(file.File, name);
  file.Writing = IsOpen(file.File);
}

void OpenTextFile(TextFile& file, const std::string& name) {
  if (IsOpen(file)) CloseTextFile(file);
  file = TextFile{};
  OpenFile(file.File, name);
}

void WriteTextFile(TextFile& file, const std::string& text) { WriteRaw(file, text); }

void WriteTextLine(TextFile& file, const std::string& text) { WriteRaw(file, text + "\r\n"); }

void WriteTextByte(TextFile& file, uint8_t byte) { WriteRaw(file, std::string(1, static_cast<char>(byte))); }

std::string ReadTextLine(TextFile& file) {
  if (!RequireOpen(file.File)) return "";
  std::string line;
  char ch;
  while (NextTextByte(file, ch)) {
    if (ch == '\n') break;
    if (ch == '\r') {
      if (file.Next < file.Pending.size() || FillLookAhead(file)) {
        if (file.Pending[file.Next] == '\n') ++file.Next;
      }
      break;
    }
    if (line.size() < MaxLineLength) line += ch;
  }
  return line;
}

void CloseTextFile(TextFile& file) {
  if (!RequireOpen(file.File)) return;
  FlushText(file);
  CloseFile(file.File);
  file.Writing = false;
  file.Pending.clear();
  file.Next = 0;
  file.AtEnd = false;
}

bool IsOpen(const TextFile& file) { return IsOpen(file.File); }

}  // namespace cartola
