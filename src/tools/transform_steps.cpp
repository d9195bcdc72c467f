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

namespace {

// The one place where a tool takes back the files it created.
void RemoveCreatedFiles(const std::vector<std::string>& created) {
  for (const std::string& name : created) EraseFile(name);
  TakeFileError();  // the error box must not be silenced by the pending code
}

}  // namespace

void RefuseShortSource(int64_t copied, int64_t declared, const std::string& source,
                       const std::vector<std::string>& created) {
  if (copied >= declared) return;
  RemoveCreatedFiles(created);
  ErrorBox("Source file is shorter than its header: " + source);
}

void WarnOfLostNes2Fields(const ImageInfo& info, const std::string& layout) {
  if (!info.Nes2) return;
  MessageBox("Warning!",
             "The source image has an NES 2.0 header, and the " + layout +
                 "\r"
                 "has no room for its submapper, RAM sizes, timing, console type\r"
                 "and wide mapper numbers: the new files do not keep them.",
             0);
}

void WriteTargetHeader(ImageInfo info, const std::string& target, ImageFormat format, bool failed) {
  info.FileName = target;
  info.Format = format;
  WriteImageHeader(info);  // its result is not needed: a failure stays pending
  ReportFailedWrites(target, failed);
  FillProgressBar();
}

}  // namespace cartola
