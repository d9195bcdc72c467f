// The banner at the top of every tool's screen.
#include "screen/banner.h"

#include "platform/console.h"
#include "screen/boxes.h"
#include "screen/program_version.h"

namespace cartola {

const char* const VersionText = ProgramShortVersion;
const char* const MakerAddress = ProgramHomepage;

std::string ProgramCaption() { return std::string("Cartola v") + VersionText + " - Nintendo image editor for DOS"; }

void ShowBanner(const std::string& caption, int height) {
  SetTextAttribute(0x07);
  SetTextWindow(1, 1, ScreenColumns, ScreenRows);
  ClearWindow();
  DrawBox({1, 1, 80, height, 15, 1, 2, 0, false});
  // One column narrower on each side than the frame's inside.
  SetTextWindow(3, 2, 78, height - 1);
  SetTextColor(7);
  FrameTitle(ProgramCaption(), 1);
  SetTextColor(14);
  CenterLine(caption);
  WriteLine();
  WriteLine();
}

}  // namespace cartola
