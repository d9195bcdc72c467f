// The editor's form: the information table with the current item highlighted,
// the three action rows and the help row for the current item.
#include "platform/console.h"
#include "screen/colours.h"
#include "tools/edit_steps.h"
#include "tools/info_table.h"

namespace cartola {

namespace {

// The default serves ItemExitWithoutSave, as DrawActionRows asks only about the three action
// items.
const char* ActionText(int item) {
  switch (item) {
    case ItemSaveAndStay: return "Save and don't exit ";
    case ItemSaveAndExit: return "Save and exit       ";
    default: return "Exit without save   ";
  }
}

const char* HelpText(int item) {
  switch (item) {
    case ItemTitle:
      return "Press `Enter' to edit the image title or `Del' to remove it.";
    case ItemProgramSize:
    case ItemCharacterSize:
    case ItemBankMode:
      return "Press `Right' to increase; `Left' to decrease.";
    case ItemSaveAndStay:
      return "Press `Enter' to save the current image, but remain in the editor.";
    case ItemSaveAndExit:
      return "Press `Enter' to save the current image and exit the editor.";
    case ItemExitWithoutSave:
      return "Press `Enter' to exit the editor without saving the current image.";
    // Mirroring, battery, trainer and four-screen end here, the rows that ToggleItem changes.
    default:
      return "Press `Enter' or the `Space Bar' to toggle.";
  }
}

void DrawActionRows(int item) {
  for (int action = ItemSaveAndStay; action <= ItemExitWithoutSave; ++action) {
    if (action == item) MarkChosenRow();
    // Set before the clearing, so that the row is cleared in this colour and the bar reaches past
    // the label.
    SetTextBackground(action == item ? ColourRed : ColourBlue);
    ClearToEndOfRow();
    SetTextColor(ColourLightCyan);
    WriteLine(ActionText(action));
  }
}

}  // namespace

void DrawEditForm(const ImageInfo& image, int item, int shownItem) {
  MarkCellInText(0, 0);
  MoveCursor(1, 3);
  // Only the table takes shownItem; the action rows and the help row are drawn anew each time,
  // which also turns a formerly chosen action row blue again.
  ShowImageInfo(image, item, shownItem);
  WriteLine();
  DrawActionRows(item);
  SetTextColor(ColourWhite);
  // With the last action row chosen, DrawActionRows leaves the background red, so blue is set
  // again before the help row is cleared.
  SetTextBackground(ColourBlue);
  WriteLine();
  ClearToEndOfRow();
  WriteText(HelpText(item));
}

}  // namespace cartola
