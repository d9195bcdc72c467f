// Reading and writing steps the format modules share.
#pragma once

#include <cstdint>
#include <string>

#include "image/file_services.h"
#include "image/image_bytes.h"
#include "image/image_info.h"

namespace cartola {

// File sizes are kept in 64 bits and stored in the record's 32-bit field.
int32_t ToFileSize(int64_t size);

// Opens `name` for reading and takes the code; true when it is open.
bool OpenAndTake(ByteFile& file, const std::string& name);

// Reads 128 bytes at `offset`; true (and the block filled) when all arrived.
// `failed` is set when the read failed rather than came short.
bool ReadTitleBlockAt(ImageBytes& bytes, int64_t offset, uint8_t block[TitleBlockSize], bool& failed);

// The record's title from its block, or none.
void SetTitle(ImageInfo& info);
void ClearTitle(ImageInfo& info);

// A file CreateFile made, not yet in place: a header goes into it whole.
inline bool IsNewFile(const ByteFile& file) { return !file.Temporary.empty(); }

// What the data behind a composite file's header holds beside its ROM, as
// its size shows it: a 512-byte trainer and a 128-byte title block are what
// it is longer than a whole number of 8 KB pages.
struct SizeShows {
  bool Trainer = false;
  bool Title = false;
};
SizeShows ShownBySize(int64_t dataBytes);

// The size of the file named, 0 when it cannot be opened.
int64_t FileSizeNamed(const std::string& name);

// Writes `size` bytes of TransferBuffer over the start of the open file.
bool WriteOverFileStart(ByteFile& file, int32_t size);

}  // namespace cartola
