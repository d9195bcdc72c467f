// The process's standard output and standard error as a script sees them:
// whether each is a terminal, and one line of text on standard error.
#pragma once

#include <string>

namespace cartola {

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// Writes all of `bytes` to standard output. A failure (a full disk, a file
// over its size limit) is kept, to fail the run at its end.
void WriteStandardOutput(const std::string& bytes);

// Writes `line` and a line feed to standard error in one write; a failure
// is kept as for standard output.
void WriteStandardErrorLine(const std::string& line);

// "cartola: " and the message on one line (its lines joined by a space),
// with every invalid byte and control character as "?".
std::string StandardErrorLine(const std::string& message);

// The system's words for the first failed write to standard output or
// standard error; "" while none failed.
std::string StandardStreamFailure();

// The exit code of a run that ends with `exitCode`: 1 once a write to
// standard output or standard error failed, after the line
// "cartola: write error: REASON" on standard error (where it still goes).
int ExitCodeAfterOutput(int exitCode);

}  // namespace cartola
