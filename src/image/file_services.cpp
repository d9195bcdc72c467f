// Byte files and text files over the platform's file access, with the one
// program-wide pending error code.
#include "image/file_services.h"

#include <cerrno>

#include "platform/file_access.h"
#include "platform/pending_error.h"

namespace cartola {

namespace {

bool readOnlyAccess = false;

// Codes of our own, beside the system's errno values.
constexpr int ErrorNotOpen = 103;
constexpr int ErrorShortRead = 100;
constexpr int ErrorShortWrite = 101;

constexpr size_t MaxLineLength = 255;
constexpr int64_t TextChunk = 4096;

// Records a failure when `result` is a negative errno value.
bool Failed(int64_t result) {
  if (result >= 0) return false;
  RecordFileError(static_cast<int>(-result));
  return true;
}

bool RequireOpen(int handle) {
  if (handle >= 0) return true;
  RecordFileError(ErrorNotOpen);
  return false;
}

// Byte files keep their own position and move bytes at it, so positioning
// costs no call of its own.
void MoveBytes(ByteFile& file, void* readTo, const void* writeFrom, int32_t count, int32_t* moved,
               int shortCode) {
  if (moved) *moved = 0;
  if (!RequireOpen(file.Handle)) return;
  if (count <= 0) return;
  int64_t done = readTo ? ReadBlockAt(file.Handle, readTo, count, file.Position)
                        : WriteBlockAt(file.Handle, writeFrom, count, file.Position);
  if (Failed(done)) {
    if (!readTo) file.Size = -1;  // a failed write may have stored part of it
    return;
  }
  file.Position += done;
  if (!readTo && file.Size >= 0 && file.Position > file.Size) file.Size = file.Position;
  if (moved) *moved = static_cast<int32_t>(done);
  else if (done < count) RecordFileError(shortCode);
}

constexpr size_t TextWriteChunk = 16384;

void FlushText(TextFile& file) {
  if (file.Unwritten.empty() || file.Handle < 0) return;
  const int64_t size = static_cast<int64_t>(file.Unwritten.size());
  int64_t done = WriteBlock(file.Handle, file.Unwritten.data(), size);
  if (!Failed(done) && done < size) RecordFileError(ErrorShortWrite);
  file.Unwritten.clear();
}

void WriteRaw(TextFile& file, const std::string& bytes) {
  if (FileErrorPending()) return;
  if (!RequireOpen(file.Handle) || !file.Writing) {
    if (file.Handle >= 0) RecordFileError(EBADF);
    return;
  }
  file.Unwritten += bytes;
  if (file.Unwritten.size() >= TextWriteChunk) FlushText(file);
}

// Reads more bytes into the text file's look-ahead; false at the end.
bool FillLookAhead(TextFile& file) {
  if (file.AtEnd) return false;
  file.Pending.erase(0, file.Next);
  file.Next = 0;
  char chunk[TextChunk];
  int64_t got = ReadBlock(file.Handle, chunk, TextChunk);
  if (Failed(got) || got == 0) {
    file.AtEnd = true;
    return false;
  }
  file.Pending.append(chunk, static_cast<size_t>(got));
  return true;
}

// Takes the next byte of a text file being read; false at the end.
bool NextTextByte(TextFile& file, char& ch) {
  if (file.Next >= file.Pending.size() && !FillLookAhead(file)) return false;
  ch = file.Pending[file.Next++];
  return true;
}

}  // namespace

void SetReadOnlyAccess(bool readOnly) { readOnlyAccess = readOnly; }

void OpenFile(ByteFile& file, const std::string& name) {
  if (file.Handle >= 0) CloseFile(file);
  file = ByteFile{};
  int64_t size = -1;
  int handle = OpenExistingFile(name, readOnlyAccess, &size);
  file.Handle = Failed(handle) ? -1 : handle;
  if (file.Handle >= 0) file.Size = size;
}

void CreateFile(ByteFile& file, const std::string& name) {
  if (file.Handle >= 0) CloseFile(file);
  file = ByteFile{};
  int handle = CreateReplacingFile(name);
  file.Handle = Failed(handle) ? -1 : handle;
  if (file.Handle >= 0) file.Size = 0;
}

void ReadBytes(ByteFile& file, void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, buffer, nullptr, count, moved, ErrorShortRead);
}

void WriteBytes(ByteFile& file, const void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, nullptr, buffer, count, moved, ErrorShortWrite);
}

void SeekFile(ByteFile& file, int64_t offset) {
  if (!RequireOpen(file.Handle)) return;
  if (offset < 0) RecordFileError(EINVAL);
  else file.Position = offset;
}

// A file is opened and closed within one operation, so the size known from
// the open and this file's own writes is its size.
int64_t FileSizeOf(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return 0;
  if (file.Size >= 0) return file.Size;
  int64_t size = SizeOfHandle(file.Handle);
  if (Failed(size)) return 0;
  file.Size = size;
  return size;
}

void TruncateFile(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return;
  file.Size = Failed(TruncateAt(file.Handle, file.Position)) ? -1 : file.Position;
}

void CloseFile(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return;
  Failed(CloseHandle(file.Handle));
  file = ByteFile{};
}

bool IsOpen(const ByteFile& file) { return file.Handle >= 0; }

void EraseFile(const std::string& name) { Failed(EraseFileByName(name)); }

void CreateTextFile(TextFile& file, const std::string& name) {
  if (file.Handle >= 0) CloseTextFile(file);
  file = TextFile{};
  int handle = CreateReplacingFile(name);
  if (Failed(handle)) return;
  file.Handle = handle;
  file.Writing = true;
}

void OpenTextFile(TextFile& file, const std::string& name) {
  if (file.Handle >= 0) CloseTextFile(file);
  file = TextFile{};
  int handle = OpenExistingFile(name, true);
  if (!Failed(handle)) file.Handle = handle;
}

void WriteTextFile(TextFile& file, const std::string& text) { WriteRaw(file, text); }

void WriteTextLine(TextFile& file, const std::string& text) { WriteRaw(file, text + "\r\n"); }

void WriteTextByte(TextFile& file, uint8_t byte) { WriteRaw(file, std::string(1, static_cast<char>(byte))); }

std::string ReadTextLine(TextFile& file) {
  if (!RequireOpen(file.Handle)) return "";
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
  if (!RequireOpen(file.Handle)) return;
  FlushText(file);
  Failed(CloseHandle(file.Handle));
  file = TextFile{};
}

}  // namespace cartola
