#include "tools/transform_steps.h"

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/paths.h"
#include "platform/command_line.h"
#include "screen/dialogs.h"
#include "tools/progress_panel.h"

namespace cartola {

ImageInfo LoadToolSource() {
  ImageInfo info;
  info.FileName = Argument(2);
  if (!LoadImageInfo(info)) ErrorBox("Cannot open file: " + info.FileName);
  return info;
}

void RefuseWritingOverSource(const std::string& shownName, const std::vector<std::string>& sources,
                             const std::vector<std::string>& targets) {
  for (const std::string& target : targets) {
    for (const std::string& source : sources) {
      if (SameFile(target, source)) ErrorBox("Cannot write over the source file: " + shownName);
    }
  }
}

void ReportFailedWrites(const std::string& target, bool failed) {
  if (TakeFileError() != 0) failed = true;
  if (failed) ErrorBox("Cannot write target file: " + target);
}

void WriteTargetHeader(ImageInfo info, const std::string& target, ImageFormat format, bool failed) {
  info.FileName = target;
  info.Format = format;
  WriteImageHeader(info);  // its result is not needed: a failure stays pending
  ReportFailedWrites(target, failed);
  FillProgressBar();
}

}  // namespace cartola
