// Tool w, the default: the banner and the information table of one image.
#include "image/image_info.h"
#include "platform/command_line.h"
#include "screen/dialogs.h"
#include "shell/banner.h"
#include "tools/info_table.h"
#include "tools/tool_ending.h"
#include "tools/tools.h"

namespace cartola {

namespace {

constexpr int ViewBannerHeight = 15;
constexpr int RowBelowBanner = ViewBannerHeight + 1;

// The short form names the file as argument 1; every other form as argument 2.
std::string ViewedFileName() {
  return ArgumentCount() == 1 ? Argument(1) : Argument(2);
}

}  // namespace

void RunView() {
  ShowBanner("View Cartola Information", ViewBannerHeight);
  ImageInfo info;
  info.FileName = ViewedFileName();
  if (!LoadImageInfo(info)) ErrorBox("File not found: " + info.FileName);
  if (info.Format == FormatNone) ErrorBox("Not a Nintendo image file: " + info.FileName);
  ShowImageInfo(info, 0);
  EndTool(RowBelowBanner);
}

}  // namespace cartola
