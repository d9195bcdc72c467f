/*
 * Prepares the process-wide state that a program run starts from, then runs a routine until it
 * returns or stops. StartInProcess has to come before a routine that reads the arguments or the
 * screen, and RunInProcess does both in that order.
 */
#include "support/in_process.h"

#include "image/file_services.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/name_lookup.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "shell/startup.h"

namespace cartola {

void StartInProcess(const std::vector<std::string>& arguments, const std::string& keys, int startMode, int startAttr) {
  std::vector<std::string> all = {"cartola"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  SetArguments(all);
  // Takes any error left by an earlier run in the same process, which this run would otherwise
  // find pending.
  TakeFileError();
  ForgetDirectoryListings();
  StartMemoryConsole(keys, static_cast<uint16_t>(startMode), static_cast<uint8_t>(startAttr));
  InitScreenKit();
}

bool RunInProcess(const std::vector<std::string>& arguments, const std::string& keys,
                  const std::function<void()>& routine) {
  StartInProcess(arguments, keys);
  return RunToStop(routine);
}

void RunNamedTool() { RunCommandLine(ProgramArguments()); }

std::string Row(int row) {
  std::string text = ScreenRowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace cartola
