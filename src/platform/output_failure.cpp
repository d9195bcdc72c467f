// The end of a run whose output did not all go out.
#include "platform/standard_streams.h"
#include "platform/stop.h"

namespace cartola {

int ExitCodeAfterOutput(int exitCode) {
  const std::string failure = StandardStreamFailure();
  if (failure.empty()) return exitCode;
  WriteStandardErrorLine("cartola: write error: " + failure);
  return ExitFailed;
}

}  // namespace cartola
