// The key decoder over arbitrary byte streams. Checks: every extended key is
// a whole pair; feeding the stream in pieces gives the same keys as feeding
// it at once; what waits for completion stays small.
#include "fuzz_support.h"
#include "platform/key_decoder.h"

using namespace cartola;

namespace {

void CheckWellFormed(const std::string& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    FuzzCheck(i + 1 < keys.size(), "an extended key without its scan code");
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pattern = data[0];
  const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder whole;
  std::string atOnce = DecodeKeyBytes(whole, stream);
  CheckWellFormed(atOnce);

  // The same bytes in pieces of 1 to 8 bytes, in a pattern set by the first byte.
  KeyDecoder pieces;
  std::string inPieces;
  size_t pos = 0;
  for (int step = 0; pos < stream.size(); ++step) {
    const size_t length = 1 + ((pattern >> (step % 6)) & 7);
    inPieces += DecodeKeyBytes(pieces, stream.substr(pos, length));
    pos += length;
  }
  FuzzCheck(inPieces == atOnce, "pieces decode differently from the whole stream");
  FuzzCheck(KeyDecoderWaiting(pieces) == KeyDecoderWaiting(whole), "pieces leave bytes waiting, the whole not");
  FuzzCheck(whole.Pending.size() <= 64 && pieces.Pending.size() <= 64, "many bytes left waiting");

  std::string flushed = FlushKeyDecoder(whole);
  FuzzCheck(flushed.empty() || flushed == "\x1b", "a flush gives more than Esc");
  FuzzCheck(!KeyDecoderWaiting(whole), "bytes still waiting after a flush");

  // With a quiet time after every piece: still whole keys only.
  KeyDecoder quiet;
  std::string withFlushes;
  pos = 0;
  for (int step = 0; pos < stream.size(); ++step) {
    const size_t length = 1 + ((pattern >> (step % 5)) & 15);
    withFlushes += DecodeKeyBytes(quiet, stream.substr(pos, length));
    withFlushes += FlushKeyDecoder(quiet);
    pos += length;
  }
  CheckWellFormed(withFlushes);
  return 0;
}
