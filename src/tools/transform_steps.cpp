#include "tools/transform_steps.h"

#include "image/paths.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "screen/dialogs.h"
#include "screen/windows.h"

ImageInfo LoadToolSource() {
  ImageInfo info;
  info.FileName = Argument(2);
  if (!LoadImageInfo(info)) ErrorBox("Cannot open file: " + info.FileName);
  return info;
}

std::string CompanionName(const std::string& fileName, const std::string& extension) {
  return PathDir(fileName) + PathName(fileName) + extension;
}

void RefuseWritingOverSource(const std::string& shownName, const std::vector<std::string>& sources,
                             const std::vector<std::string>& targets) {
  for (const std::string& target : targets) {
    for (const std::string& source : sources) {
      if (SameFile(target, source)) ErrorBox("Cannot write over the source file: " + shownName);
    }
  }
}

void EndTransformTool() {
  ResetScreenWindow();
  SetTextAttribute(0x07);
  MoveCursor(1, 21);
  StopProgram(0);
}
