// The words that name a tool.
#include "shell/tool_table.h"

#include "platform/ascii.h"

namespace cartola {

std::vector<std::string> ToolWords(const ToolEntry& tool) {
  std::vector<std::string> words = {tool.Letters};
  if (tool.CaseMatters) {
    std::string upper = tool.Letters;
    for (char& ch : upper) ch = UpperAscii(ch);
    words.push_back(upper);
  }
  return words;
}

}  // namespace cartola
