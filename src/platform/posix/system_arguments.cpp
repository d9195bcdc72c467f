// The command line as the program was started with it: UTF-8 bytes already.
#include "platform/command_line.h"

namespace cartola {

std::vector<std::string> SystemArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return arguments;
}

}  // namespace cartola
