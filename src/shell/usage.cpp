// The usage screen: the command line, the tools and their letters, a note on
// the documentation, and where to find the program on the web.
#include "shell/usage.h"

#include "platform/console.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "screen/banner.h"
#include "screen/boxes.h"
#include "screen/dialogs.h"
#include "screen/markup.h"

namespace cartola {

namespace {

constexpr int UsageBannerHeight = 22;
constexpr int UsageWindowWidth = 76;
constexpr int RowBelowPanel = 23;
// For a script's log: the command line was wrong.
constexpr const char* UsageErrorLine = "cartola: usage: cartola [tool] [filename] [header filename]";

// Row 6, above the tools' rows. A row exactly as wide as the window (load
// header's) leaves no empty row after it: the console wraps lazily.
constexpr const char* ToolHeading = "|Wh|[tool]  [description]";

// Rows 6 to 18 hold the heading and the tools' rows; what they leave stays
// empty above the notes, which stand on rows 19 and 20, right above the
// address.
constexpr int ToolRows = 13;

void WriteToolLines(const std::vector<ToolEntry>& tools) {
  WriteMarkupLn(ToolHeading);
  int rows = 1;
  for (const ToolEntry& tool : tools) {
    for (const char* line : tool.UsageLines) {
      WriteMarkupLn(line);
      ++rows;
    }
  }
  for (; rows < ToolRows; ++rows) WriteLine();
}

}  // namespace

std::string UsageAddressLine() {
  std::string line = std::string("Updates and help on the web: ") + MakerAddress;
  return line.substr(0, UsageWindowWidth);
}

void ShowUsage(const std::vector<ToolEntry>& tools, int exitCode, const std::string& unknownTool) {
  ShowBanner("Cartola Usage Screen", UsageBannerHeight);
  SetTextColor(11);
  WriteLine("Cartola [tool] [filename] [header filename]");
  WriteLine();
  SetTextColor(15);
  WriteToolLines(tools);
  SetTextColor(11);
  WriteLine("A defualt extention of .NES is assumed if not specified. See the");
  WriteLine("documentation `Cartola.txt' for more information. *Please* READ it!!");
  // The window's last row: no line break, so the window does not scroll.
  WriteText(UsageAddressLine());
  ResetScreenWindow();
  MoveCursor(1, RowBelowPanel);
  if (exitCode == ExitWrongCommandLine) {
    if (!unknownTool.empty()) ReportError(StandardErrorLine("unknown tool: " + unknownTool));
    ReportError(UsageErrorLine);
  }
  StopProgram(exitCode);
}

}  // namespace cartola
