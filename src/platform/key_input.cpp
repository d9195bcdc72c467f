// Reading key bytes with a short quiet time for the lone ESC.
#include "platform/key_input.h"

namespace cartola {

KeyWait ReadKeyInput(KeyInput& input, std::string& codes) {
  if (input.Ended) return KeyWait::EndOfInput;
  const bool waiting = KeyDecoderWaiting(input.Decoder);
  // Only an unfinished sequence limits the wait; with nothing pending, -1 waits until input comes.
  const InputWait ready = WaitForStandardInput(waiting ? LoneEscMilliseconds : -1);
  if (ready == InputWait::Interrupted) return KeyWait::Interrupted;
  if (ready == InputWait::Quiet) {
    codes += FlushKeyDecoder(input.Decoder);
    return KeyWait::Keys;
  }
  char bytes[256];
  const int count = ReadStandardInput(bytes, sizeof bytes);
  if (count < 0) return KeyWait::Interrupted;
  if (count == 0) {
    input.Ended = true;
    codes += FlushKeyDecoder(input.Decoder);
    // An ESC still pending at the end goes out as Keys first, and the next call reports EndOfInput
    // through Ended. Codes already in the string on entry count as Keys too.
    return codes.empty() ? KeyWait::EndOfInput : KeyWait::Keys;
  }
  codes += DecodeKeyBytes(input.Decoder, std::string(bytes, static_cast<size_t>(count)));
  return KeyWait::Keys;
}

}  // namespace cartola
