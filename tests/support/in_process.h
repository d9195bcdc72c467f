// Runs a routine of the program in-process on the in-memory console, with a
// given command line and a script of keys, until it stops.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cartola {

// Starts the in-memory console (mode, attribute) with `keys`, sets the command
// line to `arguments` (after the program name), initialises the screen kit.
void StartInProcess(const std::vector<std::string>& arguments, const std::string& keys = "", int startMode = 3,
                    int startAttr = 0x07);

// StartInProcess, then runs `routine`; true when it ended through a stop.
bool RunInProcess(const std::vector<std::string>& arguments, const std::string& keys,
                  const std::function<void()>& routine);

// The tool that the in-process command line names, run as the program runs
// it (the usage screen when it names none).
[[noreturn]] void RunNamedTool();

// Screen row `row` (1-based) as UTF-8 text with trailing blanks removed.
std::string Row(int row);

}  // namespace cartola
