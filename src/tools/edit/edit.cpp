// Tool e: the interactive header editor. The form is drawn again after every
// key that changed it; nothing reaches a file before the user saves.
#include <string>

#include "image/file_services.h"
#include "image/image_info.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "screen/banner.h"
#include "screen/dialogs.h"
#include "tools/edit/edit_steps.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/transform_steps.h"
#include "tools/tools.h"

namespace cartola {

namespace {

ImageInfo LoadForEditing(const std::string& fileName) {
  ImageInfo image;
  image.FileName = fileName;  // never cut: a cut name could name another file
  if (LoadImageInfo(image, DefaultImageExtension) != FileOk) ErrorBox("Cannot open file: " + image.FileName);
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
  bool LoadedShort = false;    // the file held less than its header's ROM when loaded
  bool SavedOnce = false;
  int Item = ItemTitle;
  MapperEntry Typed;     // digits typed on the bank mode row, not taken yet
  int BannerHeight = 0;  // of the banner on the screen
  uint32_t Offered = 0;  // the items the record offers (OfferedItems)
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
  SaveEditedImageOrStop(session.Image, session.AsSaved, session.LoadedShort, session.Companions);
  session.AsSaved = session.Image;
  session.SavedOnce = true;
}

// Esc and "Exit without save": changes not saved are dropped only when the
// user says so (No, and Esc in the box, go back to the form). Once the keys
// have run out nobody can answer, and nothing is written.
void LeaveWithoutSave(const EditSession& session) {
  const bool unsaved = HasUnsavedChanges(session);
  if (unsaved && !KeyInputEnded() && !MessageBox("Confirm", "Discard the changes?", ButtonsYesNo | EscChoosesSecond))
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

// True when the key may have changed the record or the screen beyond which
// item is chosen.
bool HandleExtendedKey(EditSession& session, uint8_t scan) {
  ImageInfo& image = session.Image;
  int& item = session.Item;
  switch (scan) {
    case ScanDown: item = ItemBelow(item, session.Offered); return false;
    case ScanUp: item = ItemAbove(item, session.Offered); return false;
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
    case ItemSaveAndExit: Save(session); EndEditor(session, true);
    case ItemExitWithoutSave: LeaveWithoutSave(session); break;
    default: ToggleItem(session.Image, session.Item); break;
  }
}

}  // namespace

void RunEdit(const std::string& fileName) {
  EditSession session;
  session.Image = LoadForEditing(fileName);
  session.AsSaved = session.Image;
  session.LoadedShort = session.Image.Format == FormatInes && ShortOfItsRom(session.Image);
  session.Companions = SeeCompanionFiles(session.Image);
  // The item the form on the screen shows chosen, its record unchanged since;
  // 0 when the form must be drawn whole. A key passed over leaves the form as
  // it is, and a move of the item writes only the rows it changes.
  int shownItem = 0;
  for (;;) {
    // The rows below the table come and go with the header's form: the
    // header format row gives way to the first NES 2.0 row. A form on the
    // screen (shownItem) is of this same record: its rows are as they were.
    if (shownItem == 0) {
      session.Offered = OfferedItems(session.Image);
      if (((session.Offered >> session.Item) & 1) == 0) session.Item = ItemBelow(ItemFourScreen, session.Offered);
      const int bannerHeight = EditBannerHeight(session.Offered);
      if (bannerHeight != session.BannerHeight) {
        session.BannerHeight = bannerHeight;
        ShowBanner("Edit a Cartola", session.BannerHeight);
      }
    }
    const bool typing = !session.Typed.Digits.empty();
    if (typing || shownItem != session.Item)
      DrawEditForm(typing ? WithMapperEntry(session.Image, session.Typed) : session.Image, session.Item, typing,
                   typing ? 0 : shownItem);
    shownItem = typing ? 0 : session.Item;
    const uint8_t key = ReadKey();
    if (HandleTyping(session, key)) continue;
    if (typing) {
      EndTyping(session, key);
      session.Offered = OfferedItems(session.Image);  // the key is handled below
      shownItem = 0;
      if (key == KeyEsc || key == KeyEnter) continue;
    }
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
