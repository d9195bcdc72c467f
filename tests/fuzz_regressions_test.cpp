// Inputs the fuzz targets found troublesome, kept so they stay mended.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_decoder.h"
#include "support/key_scripts.h"

namespace cartola {

namespace {

// A control sequence whose parameters never end used to be kept whole and
// scanned again for every byte that came after it, so a long paste of digits
// behind "ESC [" took minutes. What waits now stays small, and the sequence
// still ends as no key.
TEST(FuzzRegressions, AnEndlessControlSequenceKeepsLittleAndGivesNoKey) {
  KeyDecoder decoder;
  std::string keys = DecodeKeyBytes(decoder, "\x1b[");
  size_t longestWait = 0;
  for (int i = 0; i < 20000; ++i) {
    keys += DecodeKeyBytes(decoder, i % 7 == 0 ? ";" : "1");
    longestWait = std::max(longestWait, decoder.Pending.size());
  }
  EXPECT_LE(longestWait, 40u);
  keys += DecodeKeyBytes(decoder, "Ax");
  EXPECT_EQ(keys, "x");
}

// Fed at once or byte by byte, an overlong sequence is no key, whatever its
// final byte; sequences of ordinary length still are.
TEST(FuzzRegressions, OverlongSequencesAreNoKeyWhicheverWayTheyArrive) {
  const std::string overlong = "\x1b[1" + std::string(40, ';') + "A";
  const std::string up = "\x1b[1;5A";
  for (const std::string& stream : {overlong + "z", up + "z"}) {
    KeyDecoder whole;
    const std::string atOnce = DecodeKeyBytes(whole, stream);
    KeyDecoder pieces;
    std::string byteByByte;
    for (char ch : stream) byteByByte += DecodeKeyBytes(pieces, std::string(1, ch));
    EXPECT_EQ(atOnce, byteByByte);
    EXPECT_EQ(atOnce, stream == up + "z" ? keys::Up + "z" : std::string("z"));
  }
}

}  // namespace

}  // namespace cartola
