// Writes the header of an image through its format's module. Only the header
// bytes at the start of a composite file are rewritten; trainer, ROM data and
// title block are never touched.
#include "image/header_writer.h"

#include <cstring>

#include "image/file_services.h"
#include "image/image_formats.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

bool WriteImageHeaderInto(ImageInfo info, ByteFile& file) {
  std::memset(TransferBuffer, 0, InesHeaderSize);
  // An error left pending by the caller's own file work: touch no file.
  if (FileErrorPending() || !IsOpen(file)) return false;
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  return module && module->WriteHeader(info, file);
}

bool WriteImageHeader(ImageInfo info) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  if (FileErrorPending() || !module) return false;
  ByteFile file;
  if (module->NewHeaderFile)
    CreateFile(file, CompanionName(info.FileName, module->NewHeaderFile));
  else
    OpenFile(file, info.FileName, FileAccess::ReadWrite);
  const bool written = WriteImageHeaderInto(info, file);
  if (module->NewHeaderFile) {
    if (!written) file.Failed = true;
    PutFileInPlace(file);
  } else if (IsOpen(file)) {
    CloseFile(file);
  }
  return written && !FileErrorPending();
}

}  // namespace cartola
