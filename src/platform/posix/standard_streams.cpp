// Standard output and standard error through the POSIX descriptors.
#include "platform/standard_streams.h"

#include <unistd.h>

#include "platform/posix/write_all.h"

namespace cartola {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteStandardOutput(const std::string& bytes) { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

void WriteStandardErrorLine(const std::string& line) {
  const std::string text = line + "\n";
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace cartola
