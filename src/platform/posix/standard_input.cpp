// Standard input's bytes through the POSIX descriptor.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/key_input.h"

namespace cartola {

InputWait WaitForStandardInput(int milliseconds) {
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&entry, 1, milliseconds);
  if (ready < 0) return errno == EINTR ? InputWait::Interrupted : InputWait::Ready;  // read reports it
  // A hang-up or error also makes poll return 1, so a closed pipe counts as Ready and the read
  // then returns 0.
  return ready == 0 ? InputWait::Quiet : InputWait::Ready;
}

int ReadStandardInput(char* bytes, int size) {
  const ssize_t count = read(STDIN_FILENO, bytes, static_cast<size_t>(size));
  // -1 means a signal broke the read; end of input and other failures both come back as 0.
  if (count < 0 && errno == EINTR) return -1;
  return count < 0 ? 0 : static_cast<int>(count);
}

}  // namespace cartola
