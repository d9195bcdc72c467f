// The process's standard output and standard error as a script sees them:
// whether each is a terminal, and one line of text on standard error.
#pragma once

#include <string>

namespace cartola {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// Writes all of `bytes` to standard output; a failure (a closed pipe, a
// full disk) is ignored like any other output error of the screen.
void WriteStandardOutput(const std::string& bytes);

// Writes `line` and a line feed to standard error in one write; a failure is
// ignored (there is nowhere left to report it).
void WriteStandardErrorLine(const std::string& line);

}  // namespace cartola
