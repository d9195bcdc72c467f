// A program run as a script runs it: in a directory of its own choice, with
// standard input read from a text and both output streams caught.
#pragma once

#include <string>
#include <vector>

namespace cartola {

struct ProgramOutcome {
  int ExitCode = -1;   // -1: it did not end by itself
  std::string Output;  // standard output
  std::string Errors;  // standard error
};

ProgramOutcome RunProgram(const std::string& directory, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& input = "");

// For each system's RunProgram: a fresh folder for the streams, with the
// input in its file "in"; then the outcome from its files "out" and "err",
// the folder removed.
std::string PrepareStreams(const std::string& input);
ProgramOutcome CollectStreams(const std::string& streams, int exitCode);

}  // namespace cartola
