/*
 * Builds one shell line that changes directory, runs the program under a time limit and ties its
 * streams to files, then reads the output file back.
 */
#include "support/piped_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

PipedRun RunCartolaPiped(const std::string& scratch, const std::string& directory,
                         const std::vector<std::string>& arguments, const std::string& keys,
                         const std::string& prefix) {
  const std::string input = scratch + "/keys";
  const std::string output = scratch + "/output";
  WriteFileBytes(input, Bytes(keys.begin(), keys.end()));
  // The shell opens the redirections after the cd, so `scratch` has to be an absolute path. `2>&1`
  // stands last so that errors follow standard output into the file.
  const std::string command = "cd " + ShellQuote(directory) + " && " + prefix + " timeout -k 2 10 " +
                              CartolaCommand(arguments) + " <" + ShellQuote(input) + " >" + ShellQuote(output) +
                              " 2>&1";
  const int status = std::system(command.c_str());
  PipedRun run;
  // std::system gives a wait status, not an exit code: on Linux an exit with 3 arrives as 768.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const Bytes bytes = ReadFileBytes(output);
  run.Output.assign(bytes.begin(), bytes.end());
  return run;
}

}  // namespace cartola
