// The files a short-form view leaves out.
#include "shell/ignored_files.h"

#include "platform/console.h"
#include "platform/standard_streams.h"
#include "screen/dialogs.h"
#include "shell/prose.h"

namespace cartola {

namespace {

// The view shows argument 2 whenever there are two or more arguments.
constexpr size_t ViewedIndex = 1;

}  // namespace

std::string IgnoredFilesLine(const std::vector<std::string>& arguments) {
  // A tool letter (w) takes exactly one file: only the short form, whose
  // first argument is a file name of two or more characters, leaves any out.
  if (arguments.size() <= ViewedIndex || arguments[0].size() < 2) return "";
  std::vector<std::string> ignored;
  for (size_t index = 0; index < arguments.size(); ++index) {
    if (index != ViewedIndex) ignored.push_back(arguments[index]);
  }
  const char* verb = ignored.size() == 1 ? " is ignored" : " are ignored";
  return StandardErrorLine("only " + arguments[ViewedIndex] + " is viewed; " + ListInProse(ignored, " and ") + verb +
                           " (use cartola i for many files)");
}

void ReportIgnoredFiles(const std::vector<std::string>& arguments) {
  const std::string line = IgnoredFilesLine(arguments);
  if (!line.empty()) ReportNotice(line);
}

}  // namespace cartola
