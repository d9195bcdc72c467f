// Key bytes read from a file descriptor (standard input) and decoded.
#pragma once

#include <string>

#include "platform/console_backend.h"
#include "platform/key_decoder.h"

namespace cartola {

struct KeyInput {
  int Fd = 0;
  KeyDecoder Decoder;
  bool Ended = false;
};

// Quiet time after which a lone ESC is the Esc key.
constexpr int LoneEscMilliseconds = 50;

// Waits for bytes and decodes them into `codes` (possibly none yet).
// Interrupted when a signal broke the wait; EndOfInput at the end of the
// input or when there is no input at all.
KeyWait ReadKeyInput(KeyInput& input, std::string& codes);

// Reads and drops whatever input is waiting right now.
void DrainKeyInput(KeyInput& input);

}  // namespace cartola
