// Keys of the Windows console as the PC's key codes.
#include <gtest/gtest.h>

#include "platform/windows/console_keys.h"

namespace cartola {

namespace {

// Feeds made-up key presses to PcKeyCodes, with no console needed. Each ConsoleKey holds the
// Windows virtual-key code, the scan code, the UTF-16 character and the Shift state.
TEST(ConsoleKeys, EachKeyGivesThePcCodes) {
  struct Case {
    const char* Key;
    ConsoleKey Press;
    // A character gives one CP437 byte, other keys 00h and a second byte, and an empty string
    // means no key. The two-byte rows pass their length, because a plain literal would end at the
    // 00h.
    std::string Codes;
  };
  // The second byte is not simply the scan code: F12 arrives with 58h and must give 86h, and Home
  // must give 47h even when its scan code is 0.
  const Case cases[] = {
      {"a letter", {0x41, 0x1E, u'a', false}, "a"},
      {"Enter", {0x0D, 0x1C, u'\r', false}, "\r"},
      {"Esc without its character", {0x1B, 0x01, 0, false}, "\x1b"},
      {"Backspace", {0x08, 0x0E, 0x08, false}, "\b"},
      {"Tab", {0x09, 0x0F, u'\t', false}, "\t"},
      {"Shift-Tab", {0x09, 0x0F, u'\t', true}, std::string("\0\x0F", 2)},
      {"Up", {0x26, 0x48, 0, false}, std::string("\0\x48", 2)},
      {"Down", {0x28, 0x50, 0, false}, std::string("\0\x50", 2)},
      {"Left", {0x25, 0x4B, 0, false}, std::string("\0\x4B", 2)},
      {"Right", {0x27, 0x4D, 0, false}, std::string("\0\x4D", 2)},
      {"Del", {0x2E, 0x53, 0, false}, std::string("\0\x53", 2)},
      {"Home without a scan code", {0x24, 0, 0, false}, std::string("\0\x47", 2)},
      {"F1", {0x70, 0x3B, 0, false}, std::string("\0\x3B", 2)},
      {"F12", {0x7B, 0x58, 0, false}, std::string("\0\x86", 2)},
      {"Ctrl-C", {0x43, 0x2E, 0x03, false}, "\x03"},
      {"a CP437 letter", {0xDE, 0x28, u'\u00e9', false}, "\x82"},
      {"a character CP437 lacks", {0x41, 0x1E, u'\u0416', false}, ""},
      {"Shift alone", {0x10, 0x2A, 0, true}, ""},
      {"Num Lock", {0x90, 0x45, 0, false}, ""},
      {"another key without a character", {0xFF, 0x39, 0, false}, std::string("\0\x39", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKeyCodes(c.Press), c.Codes) << c.Key;
}

}  // namespace

}  // namespace cartola
