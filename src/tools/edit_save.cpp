// Saving the edited image: the title where its layout keeps it, then the
// header through the header writer.
#include <string>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "screen/dialogs.h"
#include "tools/edit_steps.h"

namespace cartola {

namespace {

const char* const SaveErrorText = "An error occured while writing the image Header.";

// Where the iNES layout puts the title block: right after the ROM data.
int64_t InesTitleOffset(const ImageInfo& image) {
  int64_t offset = InesHeaderSize + int64_t{PrgPageSize} * image.PrgPages +
                   int64_t{ChrPageSize} * image.ChrPages;
  if (image.Trainer) offset += TrainerSize;
  return offset;
}

// Writes the title block behind the ROM data, or cuts the file there when the
// title was removed. A position beyond the end lengthens the file with zeros.
// An image that had no title keeps its length: there is no title to remove,
// and cutting would destroy data the header does not describe.
void StoreInesTitle(const ImageInfo& image) {
  if (image.Title.empty() && !image.HasTitle) return;
  ByteFile file;
  OpenFile(file, image.FileName);
  SeekFile(file, InesTitleOffset(image));
  if (image.Title.empty())
    TruncateFile(file);
  else
    WriteBytes(file, image.TitleBlock, TitleBlockSize);
  CloseFile(file);
}

// The .nam file holds exactly the 128-byte block; without a title it goes.
void StorePasofamiTitle(const ImageInfo& image) {
  std::string titleFile = CompanionName(image.FileName, ".nam");
  if (image.Title.empty()) {
    if (FileExists(titleFile)) EraseFile(titleFile);
    return;
  }
  ByteFile file;
  CreateFile(file, titleFile);
  WriteBytes(file, image.TitleBlock, TitleBlockSize);
  CloseFile(file);
}

[[noreturn]] void FailSave() {
  TakeFileError();  // the error box must not be silenced by the pending code
  ErrorBox(SaveErrorText);
}

}  // namespace

void SaveEditedImage(ImageInfo& image) {
  if (image.Format == FormatInes) StoreInesTitle(image);
  if (image.Format == FormatPasofami) StorePasofamiTitle(image);
  image.HasTitle = !image.Title.empty();
  if (FileErrorPending()) FailSave();
  if (!WriteImageHeader(image)) FailSave();
}

}  // namespace cartola
