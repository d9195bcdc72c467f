// Where an image's bytes come from: a file of the file system, or a member of
// an archive unpacked into memory. The loader, the format modules and the
// checksums read an image through this one interface, so they need not know
// which it is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image_info.h"

#include "platform/file_system.h"

namespace cartola {

class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // Reads up to `count` bytes at `offset` into `into`; `moved` gets how many
  // arrived (fewer at the end). False when the read failed (for a file, the
  // pending error then says why).
  virtual bool ReadAt(int64_t offset, void* into, int64_t count, int64_t& moved) = 0;

  std::string Name;  // a file's name as stored on disk; a member's ARCHIVE#MEMBER
  int64_t Size = 0;
  FileStatus Found;        // what the open found of the file (of a member: its archive)
  bool InArchive = false;  // a member: nothing may ever be written into it
  // The bytes themselves where they are held in memory (a member unpacked,
  // an image about to be made), to be read in place; null for a file.
  std::shared_ptr<const std::vector<uint8_t>> Held;
};

// Opens the bytes of `name`: the file of that name (found without regard to
// case), else, where the part before a "#" is an archive, its member named by
// the rest. Null when neither can be read; `failure` then says why (and
// LastMemberProblem, for a member, in words).
std::unique_ptr<ImageBytes> OpenImageBytes(const std::string& name, FileError& failure);

// Bytes held in memory under `name`: an image the program is about to make
// (a headerless image with the database's header), read as any other.
std::unique_ptr<ImageBytes> BytesInMemory(const std::string& name, std::vector<uint8_t> bytes);

// Fills `info` from `bytes` as LoadImageFile does from a file.
FileError LoadImageFrom(ImageInfo& info, ImageBytes& bytes);

// Why this thread's last OpenImageBytes of an archive member failed, in
// words; "" when it did not fail there.
const std::string& LastMemberProblem();

// The bytes of the member this thread unpacked last, where `name` is its
// name as its ImageBytes gave it (ARCHIVE#MEMBER as stored): the very bytes
// the loader just read, held, without a second look at the archive. Null
// for any other name.
std::shared_ptr<const std::vector<uint8_t>> LastUnpackedBytes(const std::string& name);

// Reads all `count` bytes at `offset`; false on a failure or a short read.
bool ReadWhole(ImageBytes& bytes, int64_t offset, void* into, int64_t count);

// Appends the `length` bytes at `offset` of the image named `name` (a file,
// or an archive member, unpacked once by the loader) to `bytes`; false when
// they cannot all be read (the pending file error taken).
bool AppendImageBytes(const std::string& name, int64_t offset, int64_t length, std::vector<uint8_t>& bytes);

}  // namespace cartola
