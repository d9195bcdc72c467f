// Byte files and text files over the platform's file access, with the one
// program-wide pending error code.
#include "image/file_services.h"

#include "platform/file_access.h"
#include "platform/pending_error.h"

namespace cartola {

namespace {

bool readOnlyAccess = false;

// Codes of our own, beside the file system's.
constexpr int ErrorShortRead = 100;
constexpr int ErrorShortWrite = 101;
constexpr int ErrorNotOpen = 103;
constexpr int ErrorNotOpenForWriting = 105;

constexpr size_t MaxLineLength = 255;
constexpr int64_t TextChunk = 4096;

// Records `error` when it is a failure.
bool Failed(FileError error) {
  if (error == FileOk) return false;
  RecordFileError(error);
  return true;
}

bool RequireOpen(FileHandle handle) {
  if (IsOpen(handle)) return true;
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
  FileSystem& files = FileSystemInUse();
  int64_t done = 0;
  const FileError error = readTo ? files.Read(file.Handle, readTo, count, file.Position, done)
                                 : files.Write(file.Handle, writeFrom, count, file.Position, done);
  if (Failed(error)) {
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
  if (file.Unwritten.empty() || !IsOpen(file.Handle)) return;
  const int64_t size = static_cast<int64_t>(file.Unwritten.size());
  int64_t done = 0;
  if (!Failed(FileSystemInUse().Write(file.Handle, file.Unwritten.data(), size, file.Position, done)) &&
      done < size)
    RecordFileError(ErrorShortWrite);
  file.Position += done;
  file.Unwritten.clear();
}

void WriteRaw(TextFile& file, const std::string& bytes) {
  if (FileErrorPending()) return;
  if (!RequireOpen(file.Handle) || !file.Writing) {
    if (IsOpen(file.Handle)) RecordFileError(ErrorNotOpenForWriting);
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
  int64_t got = 0;
  if (Failed(FileSystemInUse().Read(file.Handle, chunk, TextChunk, file.Position, got)) || got == 0) {
    file.AtEnd = true;
    return false;
  }
  file.Position += got;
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
  if (IsOpen(file.Handle)) CloseFile(file);
  file = ByteFile{};
  int64_t size = -1;
  if (!Failed(OpenExistingFile(name, readOnlyAccess, file.Handle, &size))) file.Size = size;
}

void CreateFile(ByteFile& file, const std::string& name) {
  if (IsOpen(file.Handle)) CloseFile(file);
  file = ByteFile{};
  if (!Failed(CreateReplacingFile(name, file.Handle))) file.Size = 0;
}

void ReadBytes(ByteFile& file, void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, buffer, nullptr, count, moved, ErrorShortRead);
}

void WriteBytes(ByteFile& file, const void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, nullptr, buffer, count, moved, ErrorShortWrite);
}

bool CopyInSystem(ByteFile& source, ByteFile& target, int64_t count, int64_t& copied) {
  copied = 0;
  if (!RequireOpen(source.Handle) || !RequireOpen(target.Handle) || count <= 0) return true;
  const FileError error =
      FileSystemInUse().CopyRange(source.Handle, source.Position, target.Handle, target.Position, count, copied);
  if (error == NotSupported) return false;
  if (Failed(error)) {
    target.Size = -1;  // a failed copy may have stored part of it
    return true;
  }
  source.Position += copied;
  target.Position += copied;
  if (target.Size >= 0 && target.Position > target.Size) target.Size = target.Position;
  return true;
}

void SeekFile(ByteFile& file, int64_t offset) {
  if (!RequireOpen(file.Handle)) return;
  if (offset < 0) RecordFileError(InvalidArgument);
  else file.Position = offset;
}

// A file is opened and closed within one operation, so the size known from
// the open and this file's own writes is its size.
int64_t FileSizeOf(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return 0;
  if (file.Size >= 0) return file.Size;
  FileStatus status;
  if (Failed(FileSystemInUse().StatHandle(file.Handle, status))) return 0;
  file.Size = status.Size;
  return status.Size;
}

void TruncateFile(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return;
  file.Size = Failed(FileSystemInUse().Truncate(file.Handle, file.Position)) ? -1 : file.Position;
}

void CloseFile(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return;
  Failed(FileSystemInUse().Close(file.Handle));
  file = ByteFile{};
}

bool IsOpen(const ByteFile& file) { return IsOpen(file.Handle); }

void EraseFile(const std::string& name) { Failed(EraseFileByName(name)); }

void CreateTextFile(TextFile& file, const std::string& name) {
  if (IsOpen(file.Handle)) CloseTextFile(file);
  file = TextFile{};
  if (!Failed(CreateReplacingFile(name, file.Handle))) file.Writing = true;
}

void OpenTextFile(TextFile& file, const std::string& name) {
  if (IsOpen(file.Handle)) CloseTextFile(file);
  file = TextFile{};
  Failed(OpenExistingFile(name, true, file.Handle));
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
  Failed(FileSystemInUse().Close(file.Handle));
  file = TextFile{};
}

}  // namespace cartola
