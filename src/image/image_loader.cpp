// The image loader: the format module that claims a file reads its record.
#include "image/file_services.h"
#include "image/image_bytes.h"
#include "image/image_formats.h"
#include "image/image_info.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

thread_local uint8_t TransferBuffer[TransferBufferSize];

std::string TitleFromBlock(const uint8_t block[TitleBlockSize]) {
  std::string title;
  for (int i = 0; i < TitleBlockSize; ++i) {
    uint8_t byte = block[i];
    if (byte == 0x0D || byte == 0x0A || byte == 0x1A) break;
    title += static_cast<char>(byte);
  }
  return title;
}

FileError LoadImageInfo(ImageInfo& info, const std::string& defaultExtension) {
  if (PathExt(info.FileName).empty()) info.FileName += defaultExtension;
  return LoadImageFile(info);
}

namespace {

// The code taken for a failure; a failure the system gave no code for is an
// I/O error, so that FileOk always means loaded.
FileError FailureOf(int code) { return code != FileOk ? static_cast<FileError>(code) : IoError; }

}  // namespace

FileError LoadImageFile(ImageInfo& info) {
  FileError failure = FileOk;
  std::unique_ptr<ImageBytes> bytes = OpenImageBytes(info.FileName, failure);
  if (!bytes) return FailureOf(failure);
  return LoadImageFrom(info, *bytes);
}

FileError LoadImageFrom(ImageInfo& info, ImageBytes& source) {
  ImageBytes* bytes = &source;
  int64_t moved = 0;
  if (!bytes->ReadAt(0, TransferBuffer, InesHeaderSize, moved)) return FailureOf(TakeFileError());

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
    const FileError failure = FailureOf(TakeFileError());
    if (!info.Unreadable.empty()) info.FileName = info.Unreadable;
    return failure;
  }
  TakeFileError();
  return FileOk;
}

}  // namespace cartola
