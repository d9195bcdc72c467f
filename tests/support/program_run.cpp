/*
 * Handles the files on both sides of a run: the input is written before the program starts, and
 * its two outputs are read into the outcome afterwards.
 */
#include "support/program_run.h"

#include <filesystem>

#include "support/test_files.h"

namespace cartola {

std::string PrepareStreams(const std::string& input) {
  const std::string streams = MakeFreshDirectory("cartola-run-");
  WriteFileBytes(streams + "/in", Bytes(input.begin(), input.end()));
  return streams;
}

ProgramOutcome CollectStreams(const std::string& streams, int exitCode) {
  ProgramOutcome outcome;
  outcome.ExitCode = exitCode;
  const Bytes output = ReadFileBytes(streams + "/out");
  const Bytes errors = ReadFileBytes(streams + "/err");
  outcome.Output.assign(output.begin(), output.end());
  outcome.Errors.assign(errors.begin(), errors.end());
  // With an error code passed in, a folder that cannot be removed does not fail the run.
  std::error_code ignored;
  std::filesystem::remove_all(streams, ignored);
  return outcome;
}

}  // namespace cartola
