// Tool w, the default: the banner and the information table of one image.
#include "image/image_info.h"
#include "screen/banner.h"
#include "screen/dialogs.h"
#include "tools/steps/archive_images.h"
#include "tools/steps/info_table.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/walk_screen.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// The banner grows by the rows an iNES header adds to the table.
constexpr int ViewBannerHeight = 15;

}  // namespace

void RunView(const std::string& fileName) {
  ImageInfo info;
  info.FileName = OnlyImageOf(fileName);
  const FileError openFailure = LoadImageInfo(info, DefaultImageExtension);
  const bool loaded = openFailure == FileOk;
  const int bannerHeight = ViewBannerHeight + (loaded ? HeaderDetailRowCount(info) : 0);
  ShowBanner("View Cartola Information", bannerHeight);
  if (!loaded) ErrorBox(LoadFailureText(openFailure, NameWithProblem(info.FileName)));
  if (info.Format == FormatNone) ErrorBox("Not a Nintendo image file: " + info.FileName);
  ShowImageInfo(info, 0);
  ShowHeaderDetails(info);
  EndTool(bannerHeight + 1);
}

}  // namespace cartola
