#include "image/image_bytes.h"

#include <algorithm>

#include "image/file_services.h"

namespace cartola {

namespace {

// A file of the file system, held open for reading while the bytes are used.
class FileBytes : public ImageBytes {
 public:
  ~FileBytes() override {
    CloseFile(File);
    TakeFileError();
  }

  bool ReadAt(int64_t offset, void* into, int64_t count, int64_t& moved) override {
    moved = 0;
    SeekFile(File, offset);
    auto* bytes = static_cast<uint8_t*>(into);
    while (moved < count && !File.Failed) {
      const int32_t part = static_cast<int32_t>(std::min<int64_t>(count - moved, 1 << 30));
      int32_t arrived = 0;
      ReadBytes(File, bytes + moved, part, &arrived);
      moved += arrived;
      if (arrived < part) break;
    }
    return !File.Failed;
  }

  ByteFile File;
};

}  // namespace

std::unique_ptr<ImageBytes> OpenImageBytes(const std::string& name, FileError& failure, std::string*) {
  auto file = std::make_unique<FileBytes>();
  OpenFile(file->File, name);
  failure = static_cast<FileError>(TakeFileError());
  if (!IsOpen(file->File)) return nullptr;
  file->Name = file->File.Name;
  file->Found = file->File.Opened;
  file->Size = FileSizeOf(file->File);
  TakeFileError();
  return file;
}

bool ReadWhole(ImageBytes& bytes, int64_t offset, void* into, int64_t count) {
  int64_t moved = 0;
  return bytes.ReadAt(offset, into, count, moved) && moved == count;
}

}  // namespace cartola
