// Tools v and o: save an iNES image's header to a .hdr file, and load such a
// file back into an image. The header bytes move as stored, never rebuilt.
#include <cctype>
#include <cstring>
#include <string>

#include "image/file_services.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/file_access.h"
#include "screen/dialogs.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/transform_steps.h"
#include "tools/tools.h"

namespace cartola {

namespace {

const char* const HeaderFileLabel = "iNES header file    ";

// Loads the image and refuses anything but iNES, and, when the tool is to
// write into it, an image that cannot be written.
ImageInfo LoadInesImage(const std::string& fileName, bool writing = false) {
  ImageInfo info = LoadToolSourceOrStop(fileName, DefaultImageExtension);
  if (writing) RefuseReadOnlyImage(info);
  if (info.Format != FormatInes) ErrorBox("Not an iNES image file: " + info.FileName);
  return info;
}

void CloseIfOpen(ByteFile& file) {
  if (IsOpen(file)) CloseFile(file);
}

bool HasInesSignature(const uint8_t* bytes) { return std::memcmp(bytes, InesSignature, sizeof InesSignature) == 0; }

[[noreturn]] void EndHeaderTool() {
  FillProgressBar();
  EndTool(RowBelowProgressPanel);
}

}  // namespace

void RunSaveHeader(const std::string& fileName) {
  ImageInfo info = LoadInesImage(fileName);
  ByteFile image;
  OpenFile(image, info.FileName);
  int32_t read = 0;
  ReadBytes(image, TransferBuffer, InesHeaderSize, &read);
  CloseFile(image);
  if (TakeFileError() != 0 || read < InesHeaderSize) ErrorBox("Cannot open file: " + info.FileName);
  const std::string headerName = ResolveFileName(CompanionName(info.FileName, ".hdr"));
  LockTargetsOrStop({headerName});
  // An image stored as .hdr would be replaced by its own header.
  RefuseWritingOverSource(info.FileName, {&image}, {headerName});

  ShowWorkScreen("Save iCartola Header", info, HeaderFileLabel, headerName, "Saving iNES header to disk...");
  ByteFile header;
  CreateFile(header, headerName);
  WriteBytes(header, TransferBuffer, InesHeaderSize);
  if (info.HasTitle) WriteBytes(header, info.TitleBlock, TitleBlockSize);
  PutTargetsInPlaceOrStop({&header});
  EndHeaderTool();
}

void RunLoadHeader(const std::string& fileName, const std::string& headerName) {
  ImageInfo info = LoadInesImage(fileName, true);
  LockTargetsOrStop({info.FileName});
  ByteFile header;
  OpenFile(header, headerName);
  int32_t read = 0;
  ReadBytes(header, TransferBuffer, InesHeaderSize, &read);
  if (TakeFileError() != 0) {
    CloseIfOpen(header);
    ErrorBox("Cannot open file: " + headerName);
  }
  int64_t size = FileSizeOf(header);
  bool sizeValid = size == HeaderFileShortSize || size == HeaderFileLongSize;
  if (!sizeValid || read < InesHeaderSize || !HasInesSignature(TransferBuffer)) {
    CloseIfOpen(header);
    ErrorBox("Invalid iNES header file!");
  }

  // A header that declares more ROM than the image holds is refused. The
  // title block of a 144-byte file goes where it writes over no data, as the
  // new header lays the image out; one the loader would not find again is
  // refused. Both before anything is written.
  uint8_t newHeader[InesHeaderSize];
  std::memcpy(newHeader, TransferBuffer, InesHeaderSize);
  uint8_t title[TitleBlockSize];
  int32_t titleRead = 0;
  ReadBytes(header, title, TitleBlockSize, &titleRead);
  if (header.Failed) {
    CloseIfOpen(header);
    ErrorBox("Cannot read source file: " + headerName);
  }
  const bool withTitle = titleRead == TitleBlockSize;
  const int64_t imageSize = info.FileSize;
  ImageInfo declared;
  ReadInesHeader(declared, newHeader, imageSize);
  if (InesRomEnd(declared) > imageSize) {
    CloseIfOpen(header);
    ErrorBox("The header declares " + std::to_string(InesRomEnd(declared)) + " bytes, the image holds " +
             std::to_string(imageSize) + " bytes: " + headerName);
  }
  // The image's title is the one its size shows, under the old header or the
  // new: an old header that declares more than the file holds hides it, and
  // it is replaced all the same, never followed by a second one.
  const bool endsInTitle = info.HasTitle || InesSizeShowsTitle(declared, imageSize);
  const int64_t titlePlace = InesTitlePlace(declared, imageSize - (endsInTitle ? TitleBlockSize : 0));
  if (withTitle && !InesSizeShowsTitle(declared, titlePlace + TitleBlockSize)) {
    CloseIfOpen(header);
    ErrorBox(SaveErrorText);
  }

  ShowWorkScreen("Load iCartola Header", info, HeaderFileLabel, headerName, "Writing new iNES header to image...");
  ByteFile image;
  OpenFile(image, info.FileName, FileAccess::ReadWrite);
  FileStatus now;
  if (IsOpen(image) && (!FileStatusOf(image, now) || !SameFileUnchanged(now, info.Loaded))) {
    CloseFile(image);
    CloseFile(header);
    TakeFileError();
    ErrorBox(ChangedImageText);
  }
  // The title first: a write that grows the file is the one a full disk
  // fails. Title and header go in together or not at all: a failure of
  // either, or of the sync at the close, puts the old bytes back.
  KeepChanges(image);
  if (!withTitle || WriteOrPutBack(image, titlePlace, title, TitleBlockSize)) {
    SeekFile(image, 0);
    WriteBytes(image, newHeader, InesHeaderSize);
  }
  if (IsOpen(image)) CloseFile(image);
  CloseFile(header);
  TakeFileError();
  if (image.Failed) {
    std::string outcome = PutBackFailedWrite(image, info.LoadedHeader, newHeader);
    outcome[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(outcome[0])));
    ErrorBox("Cannot write target file: " + image.Name + "\r" + outcome + ".");
  }
  EndHeaderTool();
}

}  // namespace cartola
