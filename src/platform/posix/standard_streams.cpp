// Standard output and standard error through the POSIX descriptors.
#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace cartola {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteStandardErrorLine(const std::string& line) {
  const std::string text = line + "\n";
  size_t written = 0;
  while (written < text.size()) {
    ssize_t done = write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    written += static_cast<size_t>(done);
  }
}

}  // namespace cartola
