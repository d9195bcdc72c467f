// The image loader: the format module that claims a file reads its record.
#include "image/file_services.h"
#include "image/image_bytes.h"
#include "image/image_formats.h"
#include "image/image_info.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

uint8_t TransferBuffer[TransferBufferSize];

std::string TitleFromBlock(const uint8_t block[TitleBlockSize]) {
  std::string title;
  for (int i = 0; i < TitleBlockSize; ++i) {
    uint8_t byte = block[i];
    if (byte == 0x0D || byte == 0x0A || byte == 0x1A) break;
    title += static_cast<char>(byte);
  }
  return title;
}

bool LoadImageInfo(ImageInfo& info, const std::string& defaultExtension, FileError* openFailure) {
  if (PathExt(info.FileName).empty()) info.FileName += defaultExtension;
  return LoadImageFile(info, openFailure);
}

bool LoadImageFile(ImageInfo& info, FileError* openFailure) {
  FileError failure = FileOk;
  std::unique_ptr<ImageBytes> bytes = OpenImageBytes(info.FileName, failure);
  if (openFailure) *openFailure = failure;
  if (!bytes) return false;
  return LoadImageFrom(info, *bytes, openFailure);
}

bool LoadImageFrom(ImageInfo& info, ImageBytes& source, FileError* openFailure) {
  ImageBytes* bytes = &source;
  int64_t moved = 0;
  if (!bytes->ReadAt(0, TransferBuffer, InesHeaderSize, moved)) {
    if (openFailure) *openFailure = static_cast<FileError>(TakeFileError());
    return false;
  }

  ImageInfo fresh;
  fresh.FileName = bytes->Name;  // as stored on disk
  fresh.Loaded = bytes->Found;
  fresh.InArchive = bytes->InArchive;
  info = fresh;
  const FileStart start = {info.FileName, bytes->Size, TransferBuffer, static_cast<int32_t>(moved)};
  bool readFailed = false;
  if (const ImageFormatModule* module = ModuleClaiming(start)) {
    info.Format = module->Format;
    readFailed = !module->Read(info, *bytes);
  } else if (bytes->Size <= LargestImageFile) {
    // No signature: the database may yet know the whole file (headerless).
    info.FileSize = static_cast<int32_t>(bytes->Size);
  }
  // A read that failed, or a companion that is there but cannot be read, is
  // no missing part: the image cannot be loaded.
  if (readFailed || !info.Unreadable.empty()) {
    const int code = TakeFileError();
    if (openFailure) *openFailure = code != 0 ? static_cast<FileError>(code) : IoError;
    if (!info.Unreadable.empty()) info.FileName = info.Unreadable;
    return false;
  }
  TakeFileError();
  return true;
}

}  // namespace cartola
