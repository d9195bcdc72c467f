// The editor's form: the information table with the current item highlighted,
// the rows below it (header format, NES 2.0 fields), the three action rows
// and the help row for the current item.
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/pending_error.h"
#include "screen/colours.h"
#include "tools/edit/edit_steps.h"
#include "tools/steps/info_table.h"

namespace cartola {

namespace {

// The banner of an iNES form without rows below the table; it never gets
// shorter than that, and never reaches the screen's last row.
constexpr int BaseBannerHeight = 20;
constexpr int LeastBannerHeight = 21;
constexpr int MostBannerHeight = 24;

// The rows below the table: one item across the row, or two side by side.
struct FieldRow {
  int Left;
  int Right;  // 0: the row holds one item
};
constexpr FieldRow FieldRows[] = {
    {ItemHeaderFormat, 0},      {ItemSubmapper, ItemTiming},      {ItemPrgRam, ItemPrgNvram},
    {ItemChrRam, ItemChrNvram}, {ItemConsoleType, ItemExpansion}, {ItemVsPpu, ItemVsHardware},
    {ItemExtendedConsole, 0},
};

// A half row: label and value within these widths, from window column
// `Column`; the left half keeps its last column free for the row mark.
constexpr int LabelWidth = 20;
constexpr int HalfWidth = 38;
constexpr int RightColumn = HalfWidth + 1;
constexpr int RightLabelWidth = 16;

std::vector<FieldRow> RowsShown(uint32_t offered) {
  std::vector<FieldRow> rows;
  for (const FieldRow& row : FieldRows)
    if ((offered >> row.Left) & 1) rows.push_back(row);
  return rows;
}

// The empty row above the action rows goes where the form would not fit.
bool RoomForGap(int fieldRows) { return BaseBannerHeight + fieldRows <= MostBannerHeight; }

// The text, then blanks up to `width` columns.
void WritePadded(std::string_view text, int width) {
  WriteText(text);
  WriteRepeated(' ', width - static_cast<int>(text.size()));
}

void DrawCell(const ImageInfo& image, int cellItem, int item, int column, int labelWidth, int width) {
  const FieldRowText text = FieldRowTextOf(image, cellItem);
  const bool chosen = cellItem == item;
  MoveCursor(column, CursorY());
  if (chosen) MarkCellInText(CurrentTextWindow().Left + column - 2, CursorScreenRow());
  SetTextBackground(chosen ? ColourRed : ColourBlue);
  SetTextColor(ColourLightCyan);
  WritePadded(text.Label, labelWidth);
  SetTextColor(ColourLightGrey);
  WritePadded(text.Value, width - labelWidth);
}

// Whether a form drawn again over itself writes the row of `left` and
// `right`: always, but when `shownItem` (the item chosen on the screen) is
// given, only the rows of it and of the new item; the cursor and colours
// pass over the others as a full write leaves them.
bool RowWritten(int left, int right, int item, int shownItem) {
  const auto holds = [&](int row) { return row != 0 && (row == left || row == right); };
  return shownItem == 0 || holds(item) || holds(shownItem);
}

void DrawFieldRows(const ImageInfo& image, const std::vector<FieldRow>& rows, int item, int shownItem) {
  for (const FieldRow& row : rows) {
    if (!RowWritten(row.Left, row.Right, item, shownItem)) {
      SetTextColor(ColourLightGrey);
      SetTextBackground(ColourBlue);
      WriteLine();
      continue;
    }
    SetTextBackground(ColourBlue);
    ClearToEndOfRow();
    if (row.Right == 0) {
      SetTextBackground(row.Left == item ? ColourRed : ColourBlue);
      ClearToEndOfRow();
      DrawCell(image, row.Left, item, 1, LabelWidth, LabelWidth);
    } else {
      DrawCell(image, row.Left, item, 1, LabelWidth, HalfWidth - 1);
      DrawCell(image, row.Right, item, RightColumn, RightLabelWidth, HalfWidth);
    }
    SetTextBackground(ColourBlue);
    WriteLine();
  }
}

const char* ActionText(int item) {
  switch (item) {
    case ItemSaveAndStay: return "Save and don't exit ";
    case ItemSaveAndExit: return "Save and exit       ";
    default: return "Exit without save   ";
  }
}

const char* HelpText(const ImageInfo& image, int item, bool typing) {
  switch (item) {
    case ItemTitle: return "Press `Enter' to edit the image title or `Del' to remove it.";
    case ItemBankMode:
      return typing ? "Press `Enter' to take the number; `Esc' to drop it."
                    : "Type a number, or press `Right' to increase; `Left' to decrease.";
    case ItemMirroring:
    case ItemBattery:
    case ItemTrainer:
    case ItemFourScreen: return "Press `Enter' or the `Space Bar' to toggle.";
    case ItemHeaderFormat:
      if (!FileHasRoom(image)) return "The file is shorter than its ROM: the header stays iNES 1.0.";
      if (BothConsoleBitsSet(image)) return "VS UniSystem and PlayChoice-10 are both set: clear one first.";
      return "Press `Enter' to turn the header into NES 2.0 form.";
    case ItemSaveAndStay: return "Press `Enter' to save the current image, but remain in the editor.";
    case ItemSaveAndExit: return "Press `Enter' to save the current image and exit the editor.";
    case ItemExitWithoutSave: return "Press `Enter' to exit the editor without saving the current image.";
    default: return "Press `Right' to increase; `Left' to decrease.";
  }
}

void DrawActionRows(int item, int shownItem) {
  for (int action = ItemSaveAndStay; action <= ItemExitWithoutSave; ++action) {
    if (!RowWritten(action, 0, item, shownItem)) {
      SetTextBackground(ColourBlue);
      SetTextColor(ColourLightCyan);
      WriteLine();
      continue;
    }
    if (action == item) MarkChosenRow();
    SetTextBackground(action == item ? ColourRed : ColourBlue);
    ClearToEndOfRow();
    SetTextColor(ColourLightCyan);
    WriteLine(ActionText(action));
  }
}

}  // namespace

int EditBannerHeight(const ImageInfo& image) { return EditBannerHeight(OfferedItems(image)); }

int EditBannerHeight(uint32_t offeredItems) {
  const int fieldRows = static_cast<int>(RowsShown(offeredItems).size());
  const int rows = BaseBannerHeight + fieldRows - (RoomForGap(fieldRows) ? 0 : 1);
  return std::max(LeastBannerHeight, rows);
}

void DrawEditForm(const ImageInfo& image, int item, bool typing, int shownItem) {
  MarkCellInText(0, 0);
  MoveCursor(1, 3);
  // While a file error is pending only the clearing writes: the full form.
  if (FileErrorPending()) shownItem = 0;
  ShowImageInfo(image, item, shownItem);
  const std::vector<FieldRow> rows = RowsShown(OfferedItems(image));
  DrawFieldRows(image, rows, item, shownItem);
  if (RoomForGap(static_cast<int>(rows.size()))) {
    ClearToEndOfRow();  // a row of fields may have stood here (a console type without its detail row)
    WriteLine();
  }
  DrawActionRows(item, shownItem);
  SetTextColor(ColourWhite);
  SetTextBackground(ColourBlue);
  WriteLine();
  ClearToEndOfRow();
  WriteText(HelpText(image, item, typing));
}

}  // namespace cartola
