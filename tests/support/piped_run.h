// The built program run as a script runs it: keys from a file on standard
// input, standard output and standard error together in a file.
#pragma once

#include <string>
#include <vector>

namespace cartola {

struct PipedRun {
  int ExitCode = -1;
  std::string Output;  // standard output, then standard error
};

// Runs the built program with `arguments` in `directory`, `keys` as its whole
// standard input, `prefix` (shell words such as "umask 0277;") before it, and
// ends it after ten seconds. The input and output files live in `scratch`,
// which must not be `directory` (a list would see them).
PipedRun RunCartolaPiped(const std::string& scratch, const std::string& directory,
                         const std::vector<std::string>& arguments, const std::string& keys = "",
                         const std::string& prefix = "");

}  // namespace cartola
