// The command line as the system holds it, in UTF-16, so that every name
// arrives whole whatever the console's code page.
#include <windows.h>
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/windows/wide_text.h"

namespace cartola {

std::vector<std::string> SystemArguments(int argc, const char* const* argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (!wide) {
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return arguments;
  }
  for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace cartola
