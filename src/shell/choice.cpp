// The choice of the tool from the command line.
#include "shell/choice.h"

#include <cstring>
#include <string>

#include "platform/ascii.h"

namespace cartola {

namespace {

bool IsVariant(const ToolEntry& tool) { return std::strlen(tool.Letters) >= 3; }

// A variant is named by its three letters at the start of argument 1,
// whatever follows them ("L:Sx"), or, for a whole-word tool, by exactly its
// letters ("d:f1").
bool BeginsVariant(const std::string& first, const ToolEntry& tool) {
  const std::string letters = tool.Letters;
  const size_t length = tool.WholeWord ? letters.size() : 3;
  if (tool.WholeWord && first.size() != length) return false;
  if (first.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (LowerAscii(first[i]) != letters[i]) return false;
  return true;
}

const ToolEntry* ToolNamed(const std::string& first, const std::vector<ToolEntry>& tools) {
  for (const ToolEntry& tool : tools) {
    if (IsVariant(tool) ? BeginsVariant(first, tool) : first.size() == 1 && LowerAscii(first[0]) == tool.Letters[0])
      return &tool;
  }
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<ToolEntry>& tools) {
  CommandLine line;
  const int count = static_cast<int>(arguments.size());
  const std::string first = count >= 1 ? arguments[0] : "";
  const ToolEntry* named = ToolNamed(first, tools);

  // The short form: a file name of two or more characters is viewed.
  // A whole-word variant with the wrong number of arguments stays a file name.
  const bool counts = named && count >= named->MinArguments && count <= named->MaxArguments;
  if (named && named->WholeWord && !counts) named = nullptr;
  if (first.size() >= 2 && !(named && IsVariant(*named))) {
    line.Tool = &tools.front();
    line.FileName = count == 1 ? first : arguments[1];
    line.FileNames = {line.FileName};
    return line;
  }
  if (!named || count < named->MinArguments || count > named->MaxArguments) return line;

  line.Tool = named;
  line.UpperCase = first[0] >= 'A' && first[0] <= 'Z';
  line.FileNames.assign(arguments.begin() + 1, arguments.end());
  if (count >= 2) line.FileName = arguments[1];
  if (count >= 3) line.HeaderName = arguments[2];
  return line;
}

std::string UnknownToolWord(const std::vector<std::string>& arguments, const std::vector<ToolEntry>& tools) {
  if (arguments.empty() || arguments[0].size() != 1 || ToolNamed(arguments[0], tools)) return "";
  return arguments[0];
}

}  // namespace cartola
