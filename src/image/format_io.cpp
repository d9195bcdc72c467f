/*
 * Small helpers for the format modules that turn raw file operations into plain answers: a clamped
 * size, a guess from a remainder, a three-way read result, or a yes or no. Some take the pending
 * error code themselves, others leave it for the caller.
 */
#include "image/format_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace cartola {

int32_t ToFileSize(int64_t size) {
  // Clamped rather than cast, so 3000000000 becomes 2147483647 and not a negative number.
  return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

SizeShows ShownBySize(int64_t dataBytes) {
  // For 25216 bytes, three pages of 8192 leave 640, which is 512 + 128, so both flags are set; a
  // remainder of 100 sets neither.
  const int64_t over = dataBytes % ChrPageSize;
  return {over == TrainerSize || over == TrainerSize + TitleBlockSize,
          over == TitleBlockSize || over == TrainerSize + TitleBlockSize};
}

int64_t FileSizeNamed(const std::string& name) {
  ByteFile file;
  OpenFile(file, name);
  const int64_t size = IsOpen(file) ? FileSizeOf(file) : 0;
  CloseFile(file);
  // Takes the code a failed open leaves, which would otherwise suppress later text output; a code
  // pending before the call goes too.
  TakeFileError();
  return size;
}

BlockRead ReadTitleBlockAt(ImageBytes& bytes, int64_t offset, uint8_t block[TitleBlockSize]) {
  // Read into a local buffer first, so a short or failed read leaves the caller's block untouched.
  uint8_t read[TitleBlockSize];
  int64_t moved = 0;
  if (!bytes.ReadAt(offset, read, TitleBlockSize, moved)) return BlockRead::Failed;
  TakeFileError();
  if (moved != TitleBlockSize) return BlockRead::Short;
  std::memcpy(block, read, TitleBlockSize);
  return BlockRead::Whole;
}

void SetTitle(ImageInfo& info) {
  info.HasTitle = true;
  info.Title = TitleFromBlock(info.TitleBlock);
}

void ClearTitle(ImageInfo& info) {
  info.HasTitle = false;
  info.Title.clear();
}

bool WriteOverFileStart(ByteFile& file, int32_t size) {
  int32_t written = 0;
  SeekFile(file, 0);
  WriteBytes(file, TransferBuffer, size, &written);
  // The pending check also catches a failed seek, and a code left from before the call makes the
  // result false.
  return written == size && !FileErrorPending();
}

}  // namespace cartola
