// Key bytes read from standard input and decoded.
#pragma once

#include <string>

#include "platform/console_backend.h"
#include "platform/key_decoder.h"

namespace cartola {

struct KeyInput {
  KeyDecoder Decoder;
  bool Ended = false;
};

// Quiet time after which a lone ESC is the Esc key.
constexpr int LoneEscMilliseconds = 50;

// Waits for bytes and decodes them into `codes` (possibly none yet).
// Interrupted when a signal broke the wait; EndOfInput at the end of the
// input or when there is no input at all.
KeyWait ReadKeyInput(KeyInput& input, std::string& codes);

// What each system provides: standard input's bytes.
enum class InputWait { Ready, Quiet, Interrupted };
// Waits up to `milliseconds` (-1: no limit) for input. Ready also when the
// input has ended or failed: the read that follows tells.
InputWait WaitForStandardInput(int milliseconds);
// Reads up to `size` bytes: the count, 0 at the end of the input (or on a
// failure), -1 when a signal broke the read.
int ReadStandardInput(char* bytes, int size);

}  // namespace cartola
