// The editor's title dialog and the question before a title is removed.
#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/edit/edit_steps.h"

namespace cartola {

namespace {

// At most this much is typed, so the block keeps at least two zero bytes.
constexpr int MaxTitleInput = 126;
constexpr size_t ShownTitleLength = 65;

void DrawTitleDialog(const ImageInfo& image) {
  OpenWindow({5, 12, 75, 16, ColourLightRed, ColourRed, 0, 0, false});
  FrameTitle("Edit Image Title", 2);
  SetTextColor(ColourWhite);
  WriteLine("Please enter the new Image title:");
  SetTextColor(ColourDarkGrey);
  WriteCharacters(" " + image.Title.substr(0, ShownTitleLength));
  WriteLine();
  SetTextColor(ColourWhite);
  WriteText("To cancel, press Enter");
}

void SetTitle(ImageInfo& image, const std::string& line) {
  image.Title = line;
  std::memset(image.TitleBlock, 0, TitleBlockSize);
  size_t length = std::min(line.size(), static_cast<size_t>(MaxTitleInput));
  std::memcpy(image.TitleBlock, line.data(), length);
}

}  // namespace

void EditTitle(ImageInfo& image) {
  DrawTitleDialog(image);
  // Typing starts over the shown title, whose rest stays visible to its right.
  SetTextWindow(7, 14, 73, 14);
  SetTextColor(ColourLightGrey);
  const std::string typed = ReadLine(MaxTitleInput);
  if (!typed.empty()) SetTitle(image, typed);
  ResetScreenWindow();
  CloseWindow();
}

void AskRemoveTitle(ImageInfo& image) {
  if (MessageBox("Confirm", "Are you sure you wish to delete the title on this image?", ButtonsYesNo)) {
    image.Title.clear();
    std::memset(image.TitleBlock, 0, TitleBlockSize);  // so the save sees a change even of an empty title
  }
}

}  // namespace cartola
