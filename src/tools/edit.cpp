// Tool e: the interactive header editor. The form is drawn again before
// every key; nothing reaches a file before the user saves.
#include <string>

#include "image/file_services.h"
#include "image/image_info.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "screen/dialogs.h"
#include "shell/banner.h"
#include "tools/edit_steps.h"
#include "tools/tool_ending.h"
#include "tools/tools.h"
#include "tools/transform_steps.h"

namespace cartola {

namespace {

constexpr int BelowFrameRow = 22;

ImageInfo LoadForEditing(const std::string& fileName) {
  ImageInfo image;
  image.FileName = fileName;  // never cut: a cut name could name another file
  if (!LoadImageInfo(image, DefaultImageExtension)) ErrorBox("Cannot open file: " + image.FileName);
  RefuseReadOnlyImage(image);
  if (image.Format == FormatNone) ErrorBox("Not a Nintendo image file: " + image.FileName);
  return image;
}

// The message replaces the help row; the form stays on the screen.
[[noreturn]] void EndEditor(bool saved) {
  MoveCursor(1, CursorY());
  ClearToEndOfRow();
  WriteText(saved ? "Image saved." : "Image NOT saved.");
  EndTool(BelowFrameRow);
}

void HandleExtendedKey(ImageInfo& image, int& item, uint8_t scan) {
  switch (scan) {
    case ScanDown: item = ItemBelow(item, image); break;
    case ScanUp: item = ItemAbove(item, image); break;
    case ScanRight: StepItem(image, item, +1); break;
    case ScanLeft: StepItem(image, item, -1); break;
    case ScanDelete:
      if (item == ItemTitle) AskRemoveTitle(image);
      break;
    default: break;
  }
}

void ChooseItem(ImageInfo& image, int item) {
  switch (item) {
    case ItemTitle: EditTitle(image); break;
    case ItemSaveAndStay: SaveEditedImage(image); break;
    case ItemSaveAndExit:
      SaveEditedImage(image);
      EndEditor(true);
    case ItemExitWithoutSave: EndEditor(false);
    default: ToggleItem(image, item); break;
  }
}

}  // namespace

void RunEdit(const std::string& fileName) {
  ImageInfo image = LoadForEditing(fileName);
  ShowBanner("Edit a Cartola", 21);
  int item = ItemTitle;
  for (;;) {
    DrawEditForm(image, item);
    uint8_t key = ReadKey();
    if (key == KeyExtended)
      HandleExtendedKey(image, item, ReadKey());
    else if (key == KeyEnter || key == KeySpace)
      ChooseItem(image, item);
    else if (key == KeyEsc)
      EndEditor(false);
  }
}

}  // namespace cartola
