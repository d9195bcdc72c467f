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

// How a read of a title block ended: all 128 bytes arrived (the block is
// filled), fewer arrived (no title there), or the read failed (the pending
// error then says why, as a format module's Read leaves it).
enum class BlockRead { Whole, Short, Failed };

// Reads 128 bytes at `offset` into `block` when all arrive.
BlockRead ReadTitleBlockAt(ImageBytes& bytes, int64_t offset, uint8_t block[TitleBlockSize]);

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
