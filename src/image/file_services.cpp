// Byte files and text files over the platform's file access, with the one
// program-wide pending error code.
#include "image/file_services.h"

#include <cerrno>

#include "platform/file_access.h"

namespace {

int pendingCode = 0;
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

void MoveBytes(ByteFile& file, void* readTo, const void* writeFrom, int32_t count, int32_t* moved,
               int shortCode) {
  if (moved) *moved = 0;
  if (!RequireOpen(file.Handle)) return;
  if (count <= 0) return;
  int64_t done = readTo ? ReadBlock(file.Handle, readTo, count) : WriteBlock(file.Handle, writeFrom, count);
  if (Failed(done)) return;
  if (moved) *moved = static_cast<int32_t>(done);
  else if (done < count) RecordFileError(shortCode);
}

void WriteRaw(TextFile& file, const std::string& bytes) {
  if (FileErrorPending()) return;
  if (!RequireOpen(file.Handle) || !file.Writing) {
    if (file.Handle >= 0) RecordFileError(EBADF);
    return;
  }
  int64_t done = WriteBlock(file.Handle, bytes.data(), static_cast<int64_t>(bytes.size()));
  if (!Failed(done) && done < static_cast<int64_t>(bytes.size())) RecordFileError(ErrorShortWrite);
}

// Reads more bytes into the text file's look-ahead; false at the end.
bool FillLookAhead(TextFile& file) {
  if (file.AtEnd) return false;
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
  if (file.Pending.empty() && !FillLookAhead(file)) return false;
  ch = file.Pending[0];
  file.Pending.erase(0, 1);
  return true;
}

}  // namespace

int TakeFileError() {
  int code = pendingCode;
  pendingCode = 0;
  return code;
}

bool FileErrorPending() { return pendingCode != 0; }

void RecordFileError(int code) {
  if (code != 0) pendingCode = code;
}

void SetReadOnlyAccess(bool readOnly) { readOnlyAccess = readOnly; }

void OpenFile(ByteFile& file, const std::string& name) {
  if (file.Handle >= 0) CloseFile(file);
  int handle = OpenExistingFile(name, readOnlyAccess);
  file.Handle = Failed(handle) ? -1 : handle;
}

void CreateFile(ByteFile& file, const std::string& name) {
  if (file.Handle >= 0) CloseFile(file);
  int handle = CreateReplacingFile(name);
  file.Handle = Failed(handle) ? -1 : handle;
}

void ReadBytes(ByteFile& file, void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, buffer, nullptr, count, moved, ErrorShortRead);
}

void WriteBytes(ByteFile& file, const void* buffer, int32_t count, int32_t* moved) {
  MoveBytes(file, nullptr, buffer, count, moved, ErrorShortWrite);
}

void SeekFile(ByteFile& file, int64_t offset) {
  if (RequireOpen(file.Handle)) Failed(SeekBlock(file.Handle, offset));
}

int64_t FileSizeOf(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return 0;
  int64_t size = SizeOfHandle(file.Handle);
  return Failed(size) ? 0 : size;
}

void TruncateFile(ByteFile& file) {
  if (RequireOpen(file.Handle)) Failed(TruncateAtPosition(file.Handle));
}

void CloseFile(ByteFile& file) {
  if (!RequireOpen(file.Handle)) return;
  Failed(CloseHandle(file.Handle));
  file.Handle = -1;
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
      if (!file.Pending.empty() || FillLookAhead(file)) {
        if (file.Pending[0] == '\n') file.Pending.erase(0, 1);
      }
      break;
    }
    if (line.size() < MaxLineLength) line += ch;
  }
  return line;
}

void CloseTextFile(TextFile& file) {
  if (!RequireOpen(file.Handle)) return;
  Failed(CloseHandle(file.Handle));
  file = TextFile{};
}
