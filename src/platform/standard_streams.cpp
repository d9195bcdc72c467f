// What every system's standard streams share: the one-line form of a
// message, and the end of a run whose output did not all go out.
#include "platform/standard_streams.h"

#include "platform/stop.h"
#include "platform/utf8.h"

namespace cartola {

std::string StandardErrorLine(const std::string& message) {
  std::string line = message;
  for (char& ch : line) {
    if (ch == '\r') ch = ' ';
  }
  return "cartola: " + PrintableUtf8(line);
}

int ExitCodeAfterOutput(int exitCode) {
  const std::string failure = StandardStreamFailure();
  if (failure.empty()) return exitCode;
  WriteStandardErrorLine("cartola: write error: " + failure);
  return ExitFailed;
}

}  // namespace cartola
