// The usage screen: the command line, the tools and their letters, a note on
// the documentation, and where to find the program on the web.
#include "shell/usage.h"

#include "platform/console.h"
#include "platform/stop.h"
#include "screen/markup.h"
#include "screen/boxes.h"
#include "shell/banner.h"

namespace cartola {

namespace {

constexpr int UsageBannerHeight = 22;
constexpr int UsageWindowWidth = 76;
constexpr int RowBelowPanel = 23;

// Rows 6 to 17. Row 12 is exactly as wide as the window and wraps by itself,
// so it is written without a line break.
constexpr const char* ToolLines[] = {
    "|Wh|[tool]  [description]",
    "|Br|w       |wh|Vie|Br|w|wh| image information (default)",
    "|Br|c       |Br|C|wh|onvert a Cartola to FFE and vice versa",
    "|Br|s       |Br|S|wh|plit an iNES/FFE image to Pasofami format",
    "|Br|j       |Br|J|wh|oin a Pasofami image to NES format",
    "|Br|e       |Br|E|wh|dit a Cartola",
    "|Br|o       |wh|L|Br|o|wh|ad a header (from a file) to an iNES image (req [header filename])",
    "|Br|v       |wh|Sa|Br|v|wh|e an iNES header to a file",
    "|Br|l       |wh|Make a detailed |Br|l|wh|ist of all images in current directory",
    "|Br|l:s     |wh|Make a |Br|s|wh|imple list of all images in current directory",
    "        [Note: lower case `l' for 8bit ASCII; upper case for 7bit ASCII]",
    "|Br|d       |wh|Check image by NES 2.0 database (|Br|d:l|wh| list, |Br|d:f|wh| fix whole directory)",
};
constexpr int FullWidthLine = 6;  // index of row 12 in ToolLines

void WriteToolLines() {
  int index = 0;
  for (const char* line : ToolLines) {
    if (index == FullWidthLine) {
      WriteMarkup(line);
    } else {
      WriteMarkupLn(line);
    }
    ++index;
  }
}

}  // namespace

std::string UsageAddressLine() {
  std::string line = std::string("Updates and help on the web: ") + MakerAddress;
  return line.substr(0, UsageWindowWidth);
}

void ShowUsage(int exitCode) {
  ShowBanner("Cartola Usage Screen", UsageBannerHeight);
  SetTextColor(11);
  WriteLine("Cartola [tool] [filename] [header filename]");
  WriteLine();
  SetTextColor(15);
  WriteToolLines();
  SetTextColor(11);
  WriteLine("A defualt extention of .NES is assumed if not specified. See the");
  WriteLine("documentation `Cartola.txt' for more information. *Please* READ it!!");
  WriteLine();
  // The window's last row: no line break, so the window does not scroll.
  WriteText(UsageAddressLine());
  ResetScreenWindow();
  MoveCursor(1, RowBelowPanel);
  StopProgram(exitCode);
}

}  // namespace cartola
