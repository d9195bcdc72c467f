// The choice of the tool from the command line.
#pragma once

#include <string>
#include <vector>

namespace cartola {

enum class Tool {
  Usage,
  View,
  Convert,
  Split,
  Join,
  Edit,
  LoadHeader,
  SaveHeader,
  DetailedList,
  SimpleList,
  CheckImage,       // d game.nes
  CheckDirectory,   // d:l report.txt
  RepairDirectory,  // d:f report.txt
};

// Argument 1 with characters 1 and 3 upper-cased, or as typed when it chooses
// a list tool. (The list tools read the case of their letter from argument 1.)
extern std::string ToolArgument;

// `arguments` are the arguments after the program name. Sets ToolArgument.
Tool ChooseTool(const std::vector<std::string>& arguments);

}  // namespace cartola
