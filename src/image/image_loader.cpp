// The image loader: the format module that claims a file reads its record.
#include "image/file_services.h"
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
  ByteFile file;
  OpenFile(file, info.FileName);
  const int openError = TakeFileError();
  if (openFailure) *openFailure = static_cast<FileError>(openError);
  if (!IsOpen(file)) return false;
  int32_t moved = 0;
  ReadBytes(file, TransferBuffer, InesHeaderSize, &moved);
  if (file.Failed) {
    if (openFailure) *openFailure = static_cast<FileError>(TakeFileError());
    CloseFile(file);
    TakeFileError();
    return false;
  }

  ImageInfo fresh;
  fresh.FileName = file.Name;  // as stored on disk
  fresh.Loaded = file.Opened;
  info = fresh;
  const int64_t size = FileSizeOf(file);
  const FileStart start = {info.FileName, size, TransferBuffer, moved};
  if (const ImageFormatModule* module = ModuleClaiming(start)) {
    info.Format = module->Format;
    module->Read(info, file, size);
  }
  // A read that failed, or a companion that is there but cannot be read, is
  // no missing part: the image cannot be loaded.
  if (file.Failed || !info.Unreadable.empty()) {
    const int code = TakeFileError();
    if (openFailure) *openFailure = code != 0 ? static_cast<FileError>(code) : IoError;
    if (!info.Unreadable.empty()) info.FileName = info.Unreadable;
    CloseFile(file);
    TakeFileError();
    return false;
  }
  CloseFile(file);
  TakeFileError();
  return true;
}

}  // namespace cartola
