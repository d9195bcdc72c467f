// Saving the edited image: the title where its layout keeps it, then the
// header through the header writer.
#include <string>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "screen/dialogs.h"
#include "tools/edit_steps.h"
#include "tools/transform_steps.h"

namespace cartola {

namespace {

// The trainer switched on since the image was loaded.
bool TrainerSwitchedOn(const ImageInfo& image) { return image.Trainer && (image.LoadedHeader[6] & 0x04) == 0; }

// The title block goes where it writes over no data (InesTitlePlace); removing
// the title cuts the file there. `HasTitle` still tells whether the file ends
// in a title block (as loaded, or as the last save left it). An untitled image
// keeps its length, but for the zeros a trainer switched on needs to be
// declared whole. A title the loader would not find again is not written:
// false then, and nothing has changed.
bool StoreInesTitle(const ImageInfo& image) {
  const bool writing = !image.Title.empty();
  const bool extending = !writing && !image.HasTitle && TrainerSwitchedOn(image);
  if (!writing && !image.HasTitle && !extending) return true;
  ByteFile file;
  OpenFile(file, image.FileName);
  const int64_t size = FileSizeOf(file);
  const int64_t place = InesTitlePlace(image, size - (image.HasTitle ? TitleBlockSize : 0));
  if (writing && !SizeShowsInesTitle(place + TitleBlockSize, image.Trainer)) {
    CloseFile(file);
    return false;
  }
  if (extending && place <= size) {
    CloseFile(file);
    return true;
  }
  SeekFile(file, place);
  if (writing)
    WriteBytes(file, image.TitleBlock, TitleBlockSize);
  else
    TruncateFile(file);  // past the end this adds zeros
  CloseFile(file);
  return true;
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
  if (image.Format == FormatInes && !StoreInesTitle(image)) FailSave();
  if (image.Format == FormatPasofami) StorePasofamiTitle(image);
  image.HasTitle = !image.Title.empty();
  if (FileErrorPending()) FailSave();
  if (!WriteImageHeader(image)) FailSave();
}

}  // namespace cartola
