// Turns the bytes a terminal sends into PC key codes: one byte, or 00h and a
// scan code for extended keys. Pure: the caller feeds bytes and says when the
// input has been quiet long enough to take a lone ESC as the Esc key.
#pragma once

#include <string>

namespace cartola {

struct KeyDecoder {
  std::string Pending;   // bytes of a sequence or character not yet complete
  bool InPaste = false;  // inside a bracketed paste
  bool AfterCr = false;  // last byte was CR (a following LF is the same Enter)
};

// Decodes `bytes` and returns the key codes they complete.
std::string DecodeKeyBytes(KeyDecoder& decoder, const std::string& bytes);

// The input has been quiet: a pending lone ESC becomes Esc, any other
// incomplete sequence or character is dropped.
std::string FlushKeyDecoder(KeyDecoder& decoder);

// True when bytes are waiting for a sequence to complete.
bool KeyDecoderWaiting(const KeyDecoder& decoder);

}  // namespace cartola
