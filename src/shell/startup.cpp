// Start-up: prepare the screen, insist on the documentation, run one tool.
#include "shell/startup.h"

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "shell/choice.h"
#include "shell/documentation.h"
#include "shell/usage.h"
#include "tools/tools.h"

namespace cartola {

namespace {

bool IsOnlyArgument(const std::vector<std::string>& arguments, const char* word) {
  return arguments.size() == 1 && arguments[0] == word;
}

// The usage screen for a command line that names no tool: asked for when
// there are no arguments, a wrong command line otherwise.
[[noreturn]] void ShowUsageFor(const std::vector<std::string>& arguments) {
  ShowUsage(arguments.empty() ? ExitDone : ExitWrongCommandLine);
}

void RunTool(Tool tool, const std::vector<std::string>& arguments) {
  // One case per tool; each tool ends the program itself.
  switch (tool) {
    case Tool::View: RunView();
    case Tool::Convert: RunConvert();
    case Tool::Split: RunSplit();
    case Tool::Join: RunJoin();
    case Tool::Edit: RunEdit(Argument(2));
    case Tool::LoadHeader: RunLoadHeader();
    case Tool::SaveHeader: RunSaveHeader();
    case Tool::DetailedList: RunDetailedList();
    case Tool::SimpleList: RunSimpleList();
    case Tool::CheckImage: RunCheckImage(Argument(2));
    case Tool::CheckDirectory: RunCheckDirectory(Argument(2));
    case Tool::RepairDirectory: RunRepairDirectory(Argument(2));
    default: ShowUsageFor(arguments);
  }
}

}  // namespace

std::vector<std::string> ToolArguments() {
  std::vector<std::string> arguments;
  for (int index = 1; index <= ArgumentCount(); ++index) arguments.push_back(Argument(index));
  return arguments;
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
  return IsOnlyArgument(arguments, "--help") || IsOnlyArgument(arguments, "-h");
}

bool AsksForVersion(const std::vector<std::string>& arguments) {
  return IsOnlyArgument(arguments, "--version");
}

bool IsUnknownOption(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty() || arguments[0][0] != '-') return false;
  const std::string& first = arguments[0];
  return first != "--help" && first != "-h" && first != "--version";
}

void RunCartola() {
  InitScreenKit();
  SetTextAttribute(0x07);
  IgnoreBreak();
  CheckDocumentation();
  std::vector<std::string> arguments = ToolArguments();
  if (AsksForHelp(arguments)) ShowUsage(ExitDone);
  if (IsUnknownOption(arguments)) ShowUsage(ExitWrongCommandLine);
  RunTool(ChooseTool(arguments), arguments);
}

}  // namespace cartola
