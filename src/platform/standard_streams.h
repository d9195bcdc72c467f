// The process's standard output and standard error as a script sees them:
// whether each is a terminal, and one line of text on standard error.
#pragma once

#include <string>

namespace cartola {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// Writes `line` and a line feed to standard error in one write; a failure is
// ignored (there is nowhere left to report it).
void WriteStandardErrorLine(const std::string& line);

}  // namespace cartola
