// Standard output and standard error through the POSIX descriptors.
#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/write_all.h"

namespace cartola {

// Writes to both streams share one record of failure, which holds the first failed write's reason
// until the run's end asks for it.
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

namespace {

std::string Failure;

void WriteOrNote(int fd, const std::string& bytes) {
  // Cleared so that a stale error is not taken for this write's reason.
  errno = 0;
  // The write comes first in the test, so output is still tried after an earlier failure.
  if (WriteAll(fd, bytes.data(), bytes.size()) || !Failure.empty()) return;
  Failure = errno != 0 ? std::strerror(errno) : "nothing written";
}

}  // namespace

void WriteStandardOutput(const std::string& bytes) { WriteOrNote(STDOUT_FILENO, bytes); }

void WriteStandardErrorLine(const std::string& line) { WriteOrNote(STDERR_FILENO, line + "\n"); }

std::string StandardStreamFailure() { return Failure; }

}  // namespace cartola
