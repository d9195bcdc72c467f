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

#include "platform/file_system.h"
#include "platform/pending_error.h"

namespace cartola {

// A byte file: record size 1, every count and position in bytes.
struct ByteFile {
  FileHandle Handle;
  int64_t Position = 0;   // where the next read or write starts
  int64_t Size = -1;      // as known from the open and this file's own writes; -1 unknown
};

// A text file, read or written line by line.
struct TextFile {
  FileHandle Handle;
  bool Writing = false;
  int64_t Position = 0;    // where the next read or write of the file starts
  std::string Pending;     // bytes read ahead of the caller
  size_t Next = 0;         // the first byte of Pending not yet taken
  bool AtEnd = false;
  std::string Unwritten;   // written by the caller, not yet passed on
};

// --- Access mode for opening existing files -----------------------------------

// Reading and writing by default. Reading only serves a file the user may
// read but not write, such as the installed manual.
void SetReadOnlyAccess(bool readOnly);

// --- Byte files -----------------------------------------------------------------

// Opens an existing regular file in the current access mode.
void OpenFile(ByteFile& file, const std::string& name);
// Creates an empty file, replacing an existing one of that name.
void CreateFile(ByteFile& file, const std::string& name);
// Reads up to `count` bytes. With `moved` the caller gets the number read and a
// short read is no failure; without it a short read records one.
void ReadBytes(ByteFile& file, void* buffer, int32_t count, int32_t* moved = nullptr);
void WriteBytes(ByteFile& file, const void* buffer, int32_t count, int32_t* moved = nullptr);
// Copies up to `count` bytes from the source's position to the target's
// inside the system, both positions moving on by `copied`, which is short
// as a read is; a failure is recorded. False, with nothing copied and nothing
// recorded, where the system cannot copy between the two files.
bool CopyInSystem(ByteFile& source, ByteFile& target, int64_t count, int64_t& copied);
// Positions at `offset`; beyond the end is allowed.
void SeekFile(ByteFile& file, int64_t offset);
int64_t FileSizeOf(ByteFile& file);  // 0 on failure
// Cuts the file at the current position.
void TruncateFile(ByteFile& file);
void CloseFile(ByteFile& file);
bool IsOpen(const ByteFile& file);

// Erases a file by name.
void EraseFile(const std::string& name);

// --- Text files -------------------------------------------------------------------

// Text written is passed on in chunks of 16 KB and at the close, where a
// failure of the last chunk is recorded.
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

}  // namespace cartola
