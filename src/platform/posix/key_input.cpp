// Reading key bytes with a short quiet time for the lone ESC.
#include "platform/posix/key_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace cartola {

namespace {

// Waits up to `milliseconds` (-1: no limit) for input; -1 on a signal.
int WaitForInput(int fd, int milliseconds) {
  pollfd entry{fd, POLLIN, 0};
  const int ready = poll(&entry, 1, milliseconds);
  if (ready < 0) return errno == EINTR ? -1 : 1;  // other errors: let read report them
  return ready;
}

}  // namespace

KeyWait ReadKeyInput(KeyInput& input, std::string& codes) {
  if (input.Ended) return KeyWait::EndOfInput;
  const bool waiting = KeyDecoderWaiting(input.Decoder);
  const int ready = WaitForInput(input.Fd, waiting ? LoneEscMilliseconds : -1);
  if (ready < 0) return KeyWait::Interrupted;
  if (ready == 0) {
    codes += FlushKeyDecoder(input.Decoder);
    return KeyWait::Keys;
  }
  char bytes[256];
  const ssize_t count = read(input.Fd, bytes, sizeof bytes);
  if (count < 0 && errno == EINTR) return KeyWait::Interrupted;
  if (count <= 0) {
    input.Ended = true;
    codes += FlushKeyDecoder(input.Decoder);
    return codes.empty() ? KeyWait::EndOfInput : KeyWait::Keys;
  }
  codes += DecodeKeyBytes(input.Decoder, std::string(bytes, static_cast<size_t>(count)));
  return KeyWait::Keys;
}

void DrainKeyInput(KeyInput& input) {
  char bytes[256];
  while (!input.Ended && WaitForInput(input.Fd, 0) > 0) {
    if (read(input.Fd, bytes, sizeof bytes) <= 0) break;
  }
}

}  // namespace cartola
