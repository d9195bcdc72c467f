// Byte files and text files with one program-wide pending error code.
//
// A failing operation records a code (a later failure replaces it); nothing is
// thrown. Byte-file operations run whatever is pending. An operation on a file
// that is not open does nothing and records a failure. Text output, to text
// files and to the screen alike, is skipped while a code is pending. The code
// stays pending until somebody takes it: one of the file system's codes, or
// one of the file services' own (from 100 on).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/pending_error.h"

namespace cartola {

// The bytes a write or cut of an existing file covered, as they were.
struct KeptBytes {
  int64_t Offset = 0;
  std::string Bytes;
};

// A byte file: record size 1, every count and position in bytes.
//
// A new file (CreateFile) is written under a temporary name in its target's
// directory and takes the target's name only through PutFileInPlace, once it
// is complete; DiscardFile removes it. So the file it replaces stays as it
// was until then, and no half-written file is ever left under a name.
struct ByteFile {
  FileHandle Handle;
  int64_t Position = 0;   // where the next read or write starts
  int64_t Size = -1;      // as known from the open and this file's own writes; -1 unknown
  std::string Name;       // as found on disk; for a new file, the name it is to take
  std::string Temporary;  // a new file's name until it is put in place or discarded
  FileStatus Opened;      // what the open or create found: identity, size, time
  FileAccess Access = FileAccess::ReadOnly;
  bool Failed = false;   // an operation on this file failed
  bool Written = false;  // written or cut since the open: the close syncs it first
  // An existing file changed in place (KeepChanges): its size before and
  // the old bytes of each write and cut, for UndoChanges.
  bool Keeping = false;
  int64_t SizeBefore = -1;
  std::vector<KeptBytes> Kept;
};

// A text file, read or written line by line.
struct TextFile {
  ByteFile File;
  bool Writing = false;
  std::string Pending;  // bytes read ahead of the caller
  size_t Next = 0;      // the first byte of Pending not yet taken
  bool AtEnd = false;
  std::string Unwritten;  // written by the caller, not yet passed on
};

// --- Byte files -----------------------------------------------------------------

// Opens an existing regular file, found without regard to case, for reading
// only unless `access` asks for writing too (a file without any write
// permission bit then fails).
void OpenFile(ByteFile& file, const std::string& name, FileAccess access = FileAccess::ReadOnly);
// Starts a new, empty file that is to replace `name` (found without regard to
// case; a symbolic link there is replaced, not followed). A directory, FIFO,
// device or read-only file of that name is refused and nothing is created.
void CreateFile(ByteFile& file, const std::string& name);
// Reads up to `count` bytes. With `moved` the caller gets the number read and a
// short read is no failure; without it a short read records one.
void ReadBytes(ByteFile& file, void* buffer, int32_t count, int32_t* moved = nullptr);
void WriteBytes(ByteFile& file, const void* buffer, int32_t count, int32_t* moved = nullptr);
// Copies up to `count` bytes from the source's position to the target's
// inside the system, both positions moving on by `copied`, which is short
// as a read is. A failure is not recorded: the caller copies what is left
// through the buffer and meets it there, against the file that failed.
// False, with nothing copied, where the system cannot copy between the two.
bool CopyInSystem(ByteFile& source, ByteFile& target, int64_t count, int64_t& copied);
// Writes `count` bytes at `offset` of a file changed in place. When the
// write fails (a full disk, say), the bytes it covered and the file's length
// are put back as they were, so the file is left as it was; the failure stays
// recorded. True when the whole write went through.
bool WriteOrPutBack(ByteFile& file, int64_t offset, const void* bytes, int32_t count);
// Positions at `offset`; beyond the end is allowed.
void SeekFile(ByteFile& file, int64_t offset);
int64_t FileSizeOf(ByteFile& file);  // 0 on failure
// The status of the open file now; false (and a failure recorded) when the
// system cannot tell.
bool FileStatusOf(ByteFile& file, FileStatus& status);

// The same file as `seen`, unchanged since: device, inode, size, and the
// times of the last change of its data and of its status (a rewrite that
// puts the data time back moves the status time).
bool SameFileUnchanged(const FileStatus& now, const FileStatus& seen);
// Cuts the file at the current position.
void TruncateFile(ByteFile& file);
// Closes the file. A file written or cut since its open is synced to the
// device first; a failed sync or close of it is a failed write, recorded.
// A new file keeps its names, to be put in place or discarded. A file opened
// for reading only loses nothing when its close fails, so that failure is
// not recorded.
void CloseFile(ByteFile& file);
bool IsOpen(const ByteFile& file);

// From now on every write and cut of the open file first keeps the bytes it
// covers (a write whose old bytes cannot be read fails and writes nothing).
void KeepChanges(ByteFile& file);
// Writes the kept bytes back, last first, cuts the file at its old size and
// syncs it, so that it holds what it held at KeepChanges; a closed file is
// opened again by its name for this. Records nothing; false when a step
// failed.
bool UndoChanges(ByteFile& file);
// Writes `count` bytes at `offset` as WriteOrPutBack does, but only the span
// from the first to the last that differs from the file's bytes there (a
// byte beyond the file's end always differs): bytes that stay the same are
// not written. True when nothing failed.
bool WriteDifferingBytes(ByteFile& file, int64_t offset, const void* bytes, int32_t count);

// What one run does to the files it writes: new files to take their names
// (CreateFile), names to remove, and existing files changed in place with
// KeepChanges.
struct FileMoves {
  std::vector<ByteFile*> Made;
  std::vector<std::string> Removed;  // as found on disk; one that is missing is no step
  std::vector<ByteFile*> Changed;
};

// Puts a run's files in place all or none, the ending signals held. Every
// file is closed first; when none has a failure on record, the last new
// file (a set's .prm) takes its name, then each removed name goes, then the
// other new files take theirs. The last new file's old copy is erased first
// at the end: as long as it is on disk the run was not through. Before a step
// replaces or removes an old file, that file is kept under a hidden name
// beside it. When a step fails, every name is put back as it was, the new
// files are discarded and the changed files undone; otherwise the
// directories of the names are synced (a failure there fails the run as
// well) and the hidden copies are erased; one whose erase fails is named on
// standard error.
// Returns "" when every step went through, else the name of the file whose
// failure ended the run (recorded as well).
std::string PutInPlaceTogether(const FileMoves& moves);

// A new file, closed (and so synced) first when it is open, takes the name
// it is to replace, and its directory is synced. A file with a failure on
// record is discarded instead, and so is one whose renaming fails (the
// failure is recorded). A failed sync of the directory is recorded against
// the file, which keeps its new name. Does nothing to other files. True
// when the file took the name (its directory's sync may still have failed).
bool PutFileInPlace(ByteFile& file);
// Gives the open file `file` the permission bits and owner of the open file
// `from`; a failure is recorded against `file`.
void TakeOwnerAndModeOf(ByteFile& file, ByteFile& from);
// Closes a new file and removes it; what it was to replace stays as it was.
// Records nothing: it is the clean-up after a failure already known.
void DiscardFile(ByteFile& file);

// Erases a file by name.
void EraseFile(const std::string& name);

// A whole copy of the file `name` as it is now, synced, under the hidden
// name its old copy takes (OldCopyName): it stands for the old file while a
// run changes it in place, so a run killed meanwhile leaves the old bytes
// on disk under a name that says what they are. False (a failure recorded,
// nothing left) when the copy fails.
bool KeepOldCopyOnDisk(const std::string& name, std::string& copy);
// Erases such a copy once the run is through; a copy that cannot be erased
// is named on standard error. With `unlessChanged` the copy is erased only
// when `name` holds the same bytes (a run undone); else it stays, named.
void EraseOldCopy(const std::string& copy, const std::string& name, bool unlessChanged = false);

// Names on standard error, once a run, each hidden file a run that did not
// end left for `target` (NewCopyName, OldCopyName), with what to do about
// it. A run calls it for every name it writes: CreateFile, OpenFile for
// writing and PutInPlaceTogether's removals do.
void TellLeftoversOf(const std::string& target);

// --- Text files -------------------------------------------------------------------

// A new text file, as CreateFile makes one; put it in place with
// PutFileInPlace(file.File). Text written is passed on in chunks of 16 KB and
// at the close, where a failure of the last chunk is recorded.
void CreateTextFile(TextFile& file, const std::string& name);
// Opens an existing file for reading only.
void OpenTextFile(TextFile& file, const std::string& name);
// Writes `text` as it stands; skipped while a code is pending.
void WriteTextFile(TextFile& file, const std::string& text);
// Writes `text` followed by CR LF; skipped while a code is pending.
void WriteTextLine(TextFile& file, const std::string& text = "");
void WriteTextByte(TextFile& file, uint8_t byte);
// Reads one line (ended by CR LF, CR or LF); at most its first 255 characters
// are returned. At the end of the file returns "".
std::string ReadTextLine(TextFile& file);
void CloseTextFile(TextFile& file);
bool IsOpen(const TextFile& file);

}  // namespace cartola
