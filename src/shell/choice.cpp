// The choice of the tool from the command line.
#include "shell/choice.h"

#include "platform/ascii.h"

namespace cartola {

std::string ToolArgument;

namespace {

constexpr size_t MaxToolArgument = 255;


bool BeginsSimpleList(const std::string& upperCased) {
  return upperCased.size() >= 3 && upperCased.compare(0, 3, "L:S") == 0;
}

// "d:l" and "d:f", the database's directory tools (argument 1 upper-cased).
Tool DatabaseDirectoryTool(const std::string& upperCased) {
  if (upperCased == "D:L") return Tool::CheckDirectory;
  if (upperCased == "D:F") return Tool::RepairDirectory;
  return Tool::Usage;
}

Tool ToolOfLetter(char letter) {
  switch (letter) {
    case 'C': return Tool::Convert;
    case 'S': return Tool::Split;
    case 'J': return Tool::Join;
    case 'E': return Tool::Edit;
    case 'W': return Tool::View;
    case 'O': return Tool::LoadHeader;
    case 'V': return Tool::SaveHeader;
    case 'D': return Tool::CheckImage;
    default: return Tool::Usage;
  }
}

}  // namespace

Tool ChooseTool(const std::vector<std::string>& arguments) {
  const size_t count = arguments.size();
  const std::string typed = count >= 1 ? arguments[0].substr(0, MaxToolArgument) : "";
  ToolArgument = typed;
  if (ToolArgument.size() >= 1) ToolArgument[0] = UpperAscii(ToolArgument[0]);
  if (ToolArgument.size() >= 3) ToolArgument[2] = UpperAscii(ToolArgument[2]);

  // d:l and d:f take a report name; otherwise they stay names of files to view.
  const Tool databaseDirectory = DatabaseDirectoryTool(ToolArgument);
  if (databaseDirectory != Tool::Usage && count == 2) return databaseDirectory;
  // The short form: a file name of two or more characters is viewed.
  if (ToolArgument.size() >= 2 && !BeginsSimpleList(ToolArgument)) return Tool::View;

  const char letter = ToolArgument.empty() ? '\0' : ToolArgument[0];
  const size_t wanted = letter == 'O' ? 3 : 2;
  if (count != wanted || ToolArgument.empty()) return Tool::Usage;

  if (letter == 'L') {
    ToolArgument = typed;
    bool simple = typed.size() >= 3 && typed[1] == ':' && (typed[2] == 's' || typed[2] == 'S');
    return simple ? Tool::SimpleList : Tool::DetailedList;
  }
  return ToolOfLetter(letter);
}

}  // namespace cartola
