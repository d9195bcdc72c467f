// The pieces of the interactive header editor (RunEdit in tools.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/image_info.h"

namespace cartola {

// Items of the form: 1 to 8 are rows of the information table (the number is
// also the table's highlight number), 9 to 11 the three action rows.
enum EditItem : int {
  ItemTitle = 1,
  ItemProgramSize = 2,
  ItemCharacterSize = 3,
  ItemMirroring = 4,
  ItemBankMode = 5,
  ItemBattery = 6,
  ItemTrainer = 7,
  ItemFourScreen = 8,
  ItemSaveAndStay = 9,
  ItemSaveAndExit = 10,
  ItemExitWithoutSave = 11,
};

// A classic header keeps each page count in one byte, so Right stops here;
// for an NES 2.0 image only the room check and the size bytes limit it.
constexpr int32_t MaxPageCount = 255;

// --- Rules (edit_rules.cpp) --------------------------------------------------

// Down and Up: the next or previous item that the image's header holds.
int ItemBelow(int item, const ImageInfo& image);
int ItemAbove(int item, const ImageInfo& image);

// Right and Left on the bank mode: the next or previous known mapper number;
// numbers at either end or outside the known list stay as they are.
uint8_t NextMapper(uint8_t mapper);
uint8_t PreviousMapper(uint8_t mapper);

// True when the file holds all the data the record describes: header,
// trainer, program and character pages, and the title block when there is one.
bool FileHasRoom(const ImageInfo& image);

// Right (+1) or Left (-1) on `item`; only the page counts and the bank mode
// change.
void StepItem(ImageInfo& image, int item, int direction);

// Enter or Space on a toggle row (mirroring, battery, trainer, four-screen).
void ToggleItem(ImageInfo& image, int item);

// True when `now` and `before` differ in a field the editor changes (title,
// sizes, mirroring, mapper, battery, trainer, four-screen).
bool EditsDiffer(const ImageInfo& now, const ImageInfo& before);

// --- Screens (edit_form.cpp, edit_title.cpp) ---------------------------------

// Draws the whole form in the banner's window: table, action rows, help row.
// Leaves the cursor at the end of the help text, white on blue. `shownItem`
// non-zero: the form of this same record is on the screen with that item
// chosen, and only the table rows of the two items are written again.
void DrawEditForm(const ImageInfo& image, int item, int shownItem = 0);

// The title dialog: a non-empty line becomes the new title.
void EditTitle(ImageInfo& image);

// Asks before the title is removed; Esc in the box answers Yes.
void AskRemoveTitle(ImageInfo& image);

// --- Saving (edit_save.cpp) --------------------------------------------------

// A file of a set beside its .prm as the editor last saw it (at the load,
// then after each save): its name, and its status when it exists.
struct CompanionFile {
  std::string Name;
  bool Exists = false;
  FileStatus Status;
};
using CompanionFiles = std::vector<CompanionFile>;

// The .prg, .chr and .nam of a set as they are now; none for other layouts.
CompanionFiles SeeCompanionFiles(const ImageInfo& image);

// Stores the title where the layout keeps it, then the header, but only
// into files that are still as the editor last saw them (image.Loaded, and
// `companions` for a set); both are brought up to date. Ends the program
// through the error box when anything fails. Sets HasTitle.
void SaveEditedImage(ImageInfo& image, CompanionFiles& companions);

}  // namespace cartola
