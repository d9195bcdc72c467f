// Tool e: the interactive header editor. The form is drawn again after every
// key that changed it; nothing reaches a file before the user saves.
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

// What one run of the editor holds: the record being edited and the record
// as the file holds it now (as loaded, or as the last save wrote it).
struct EditSession {
  ImageInfo Image;
  ImageInfo AsSaved;
  CompanionFiles Companions;  // the other files of a set, as last seen
  bool SavedOnce = false;
  int Item = ItemTitle;
};

bool HasUnsavedChanges(const EditSession& session) { return EditsDiffer(session.Image, session.AsSaved); }

// The message replaces the help row; the form stays on the screen.
[[noreturn]] void EndEditor(bool saved) {
  MarkCellInText(0, 0);  // no row is chosen any more
  MoveCursor(1, CursorY());
  ClearToEndOfRow();
  WriteText(saved ? "Image saved." : "Image NOT saved.");
  EndTool(BelowFrameRow);
}

void Save(EditSession& session) {
  SaveEditedImage(session.Image, session.Companions);
  session.AsSaved = session.Image;
  session.SavedOnce = true;
}

// Esc and "Exit without save": changes not saved are dropped only when the
// user says so (No, and Esc in the box, go back to the form). Once the keys
// have run out nobody can answer, and nothing is written.
void LeaveWithoutSave(const EditSession& session) {
  const bool unsaved = HasUnsavedChanges(session);
  if (unsaved && !KeyInputEnded() &&
      !MessageBox("Confirm", "Discard the changes?", ButtonsYesNo | EscChoosesSecond))
    return;
  EndEditor(session.SavedOnce && !unsaved);
}

// True when the key may have changed the record or the screen beyond which
// item is chosen.
bool HandleExtendedKey(EditSession& session, uint8_t scan) {
  ImageInfo& image = session.Image;
  int& item = session.Item;
  switch (scan) {
    case ScanDown: item = ItemBelow(item, image); return false;
    case ScanUp: item = ItemAbove(item, image); return false;
    case ScanRight: StepItem(image, item, +1); return true;
    case ScanLeft: StepItem(image, item, -1); return true;
    case ScanDelete:
      if (item == ItemTitle) AskRemoveTitle(image);
      return item == ItemTitle;
    default: return false;
  }
}

void ChooseItem(EditSession& session) {
  switch (session.Item) {
    case ItemTitle: EditTitle(session.Image); break;
    case ItemSaveAndStay: Save(session); break;
    case ItemSaveAndExit:
      Save(session);
      EndEditor(true);
    case ItemExitWithoutSave: LeaveWithoutSave(session); break;
    default: ToggleItem(session.Image, session.Item); break;
  }
}

}  // namespace

void RunEdit(const std::string& fileName) {
  EditSession session;
  session.Image = LoadForEditing(fileName);
  session.AsSaved = session.Image;
  session.Companions = SeeCompanionFiles(session.Image);
  ShowBanner("Edit a Cartola", 21);
  // The item the form on the screen shows chosen, its record unchanged since;
  // 0 when the form must be drawn whole. A key passed over leaves the form as
  // it is, and a move of the item writes only the rows it changes.
  int shownItem = 0;
  for (;;) {
    if (shownItem != session.Item) DrawEditForm(session.Image, session.Item, shownItem);
    shownItem = session.Item;
    uint8_t key = ReadKey();
    if (key == KeyExtended) {
      if (HandleExtendedKey(session, ReadKey())) shownItem = 0;
    } else if (key == KeyEnter || key == KeySpace) {
      ChooseItem(session);
      shownItem = 0;
    } else if (key == KeyEsc) {
      LeaveWithoutSave(session);
      shownItem = 0;
    }
  }
}

}  // namespace cartola
