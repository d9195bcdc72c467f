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
  MapperEntry Typed;    // digits typed on the bank mode row, not taken yet
  int BannerHeight = 0;  // of the banner on the screen
};

bool HasUnsavedChanges(const EditSession& session) { return EditsDiffer(session.Image, session.AsSaved); }

// The message replaces the help row; the form stays on the screen.
[[noreturn]] void EndEditor(const EditSession& session, bool saved) {
  MarkCellInText(0, 0);  // no row is chosen any more
  MoveCursor(1, CursorY());
  ClearToEndOfRow();
  WriteText(saved ? "Image saved." : "Image NOT saved.");
  EndTool(session.BannerHeight + 1);
}

void Save(EditSession& session) {
  SaveEditedImage(session.Image, session.AsSaved, session.Companions);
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
  EndEditor(session, session.SavedOnce && !unsaved);
}

// A key that is not a digit ends the typing: Esc drops the number, every
// other key takes it first.
void EndTyping(EditSession& session, uint8_t key) {
  if (key == KeyEsc)
    session.Typed.Digits.clear();
  else
    TakeMapperEntry(session.Typed, session.Image);
}

// Digits and Backspace on the bank mode row; true when the key was one.
bool HandleTyping(EditSession& session, uint8_t key) {
  if (session.Item != ItemBankMode) return false;
  if (key == KeyBackspace && !session.Typed.Digits.empty()) {
    EraseMapperDigit(session.Typed);
    return true;
  }
  if (key < '0' || key > '9') return false;
  if (!TypeMapperDigit(session.Typed, static_cast<char>(key), session.Image)) WriteText("\a");
  return true;
}

void HandleExtendedKey(EditSession& session, uint8_t scan) {
  ImageInfo& image = session.Image;
  int& item = session.Item;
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

void ChooseItem(EditSession& session) {
  switch (session.Item) {
    case ItemTitle: EditTitle(session.Image); break;
    case ItemSaveAndStay: Save(session); break;
    case ItemSaveAndExit:
      Save(session);
      EndEditor(session, true);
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
  for (;;) {
    // The rows below the table come and go with the header's form: the
    // header format row gives way to the first NES 2.0 row.
    if (!OffersItem(session.Image, session.Item)) session.Item = ItemBelow(ItemFourScreen, session.Image);
    if (EditBannerHeight(session.Image) != session.BannerHeight) {
      session.BannerHeight = EditBannerHeight(session.Image);
      ShowBanner("Edit a Cartola", session.BannerHeight);
    }
    const bool typing = !session.Typed.Digits.empty();
    DrawEditForm(typing ? WithMapperEntry(session.Image, session.Typed) : session.Image, session.Item, typing);
    const uint8_t key = ReadKey();
    if (HandleTyping(session, key)) continue;
    if (typing) {
      EndTyping(session, key);
      if (key == KeyEsc || key == KeyEnter) continue;
    }
    if (key == KeyExtended)
      HandleExtendedKey(session, ReadKey());
    else if (key == KeyEnter || key == KeySpace)
      ChooseItem(session);
    else if (key == KeyEsc)
      LeaveWithoutSave(session);
  }
}

}  // namespace cartola
