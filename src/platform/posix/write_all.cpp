/*
 * Repeats write from the first unsent byte until the buffer is out; a zero return ends it as a
 * failure, not an endless retry.
 */
#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace cartola {

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t written = write(fd, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace cartola
