// Terminal key bytes to PC key codes.
#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "support/key_scripts.h"

namespace cartola {

namespace {

// Decodes the bytes in one go and then as if the input went quiet.
std::string DecodeAll(const std::string& bytes) {
  // A new decoder for each call, so no half-read sequence passes from one case to the next.
  KeyDecoder decoder;
  std::string keys = DecodeKeyBytes(decoder, bytes);
  // Flushing comes last: a final ESC is held back until then, because more bytes could still make
  // it a sequence.
  return keys + FlushKeyDecoder(decoder);
}

// Bytes and Keys are std::string rather than C strings because both may contain zero bytes; the
// nul and paste cases pass an explicit length for that reason.
struct DecodeCase {
  const char* Name;
  std::string Bytes;
  std::string Keys;
};

TEST(KeyDecoder, TableOfSequences) {
  // A line feed right after a carriage return belongs to it, so CR LF LF gives two enters. Unknown
  // sequences are read up to their final byte, or their parameters would arrive as typed digits.
  // In the paste case 13 is four marked characters of 3 bytes each plus the unmarked enter.
  const DecodeCase cases[] = {
      {"letters", "aZ 9~", "aZ 9~"},
      {"enter", "\r", "\r"},
      {"line feed is enter", "\n", "\r"},
      {"cr lf is one enter", "\r\n\n", "\r\r"},
      {"tab", "\t", "\t"},
      {"delete byte is backspace", "\x7f", "\b"},
      {"backspace", "\b", "\b"},
      {"nul dropped", std::string("a\0b", 3), "ab"},
      {"csi arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", keys::Up + keys::Down + keys::Right + keys::Left},
      {"ss3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", keys::Up + keys::Down + keys::Right + keys::Left},
      {"modified arrow", "\x1b[1;5C", keys::Right},
      {"home end", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       keys::Home + keys::End + keys::Home + keys::End + keys::Home + keys::End + keys::Home + keys::End},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", keys::Insert + keys::Del + keys::PageUp + keys::PageDown},
      {"shift tab", "\x1b[Z", keys::ShiftTab},
      {"function keys", "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[24~",
       // F1, F4, F5, F10, F12
       ExtendedKey(0x3b) + ExtendedKey(0x3e) + ExtendedKey(0x3f) + ExtendedKey(0x44) + ExtendedKey(0x86)},
      {"lone esc", "\x1b", "\x1b"},
      {"two escs", "\x1b\x1b", "\x1b\x1b"},
      {"esc then letter", "\x1bx", "\x1bx"},
      {"unknown csi swallowed whole", "\x1b[99~a\x1b[?1;2cb\x1b[12;40Rc\x1b[<0;3;4Md", "abcd"},
      {"unknown ss3 swallowed", "\x1bOxq", "q"},
      {"csi cut short by a control byte", "\x1b[1\r", "\r"},
      {"utf-8 letters", "\xc3\xa9\xc3\x9c\xc3\xb1", "\x82\x9a\xa4"},
      {"utf-8 box and greek", "\xe2\x95\x94\xcf\x80", "\xc9\xe3"},
      {"utf-8 without cp437 form dropped", "a\xe2\x82\xac\xf0\x9f\x98\x80z", "az"},
      {"pictures of control bytes are not keys", "\xe2\x98\xba\xe2\x8c\x82", ""},
      {"stray continuation bytes dropped", "\x80\xbfok\xff", "ok"},
      {"broken utf-8 keeps the next key", "\xc3q", "q"},
      // Pasted characters come marked (00h FEh before each), for line input only.
      {"paste gives marked printable characters only", "\x1b[200~ab\r\n\x1b\tc\xc3\xa9\x1b[A\x1b[201~\r",
       std::string("\0\xfe"
                   "a\0\xfe"
                   "b\0\xfe"
                   "c\0\xfe\x82\r",
                   13)},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DecodeAll(c.Bytes), c.Keys);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirRest) {
  // Holds one of each multi-byte form: CSI, UTF-8, SS3 and the paste brackets.
  const std::string whole = "x\x1b[3~\xc3\xa9\x1bOB\x1b[200~p\x1b[201~y";
  // Only the p carries the paste mark; y comes after the closing bracket and is an ordinary key.
  const std::string expected = "x" + keys::Del + "\x82" + keys::Down + ExtendedKey(ScanPasted) + "py";
  KeyDecoder decoder;
  std::string keys;
  // One byte per call puts a read boundary at each possible place.
  for (char byte : whole) keys += DecodeKeyBytes(decoder, std::string(1, byte));
  EXPECT_EQ(keys, expected);
  EXPECT_FALSE(KeyDecoderWaiting(decoder));
}

TEST(KeyDecoder, QuietInputDecidesLoneEscAndDropsIncompleteSequences) {
  KeyDecoder decoder;
  // Nothing comes out yet, since ESC may be the key or the start of a sequence.
  EXPECT_EQ(DecodeKeyBytes(decoder, "\x1b"), "");
  EXPECT_TRUE(KeyDecoderWaiting(decoder));
  EXPECT_EQ(FlushKeyDecoder(decoder), "\x1b");
  EXPECT_EQ(DecodeKeyBytes(decoder, "\x1b["), "");
  // Unlike a lone ESC, a begun sequence is dropped and does not turn into the keys ESC and [.
  EXPECT_EQ(FlushKeyDecoder(decoder), "");
  // Two of the three bytes of a box character.
  EXPECT_EQ(DecodeKeyBytes(decoder, "\xe2\x95"), "");
  EXPECT_EQ(FlushKeyDecoder(decoder), "");
  EXPECT_EQ(DecodeKeyBytes(decoder, "A"), "A");  // nothing left over
}

}  // namespace

}  // namespace cartola
