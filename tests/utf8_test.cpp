// UTF-8 file names: decoding any byte sequence, the CP437 cells a name shows
// as, the text that may reach a terminal or a list, and display columns.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace cartola {

namespace {

// Checks how file names given as raw bytes are decoded, shown and measured. One table sends each
// name through two conversions, to CP437 cells and to printable UTF-8, so that a row holds both
// answers side by side. Two further tests look at the decoded code points and at the columns a
// text takes. The functions are called directly and the tests share no state.
struct NameCase {
  const char* Why;
  std::string Name;
  std::string Cells;      // Utf8ToCp437
  std::string Printable;  // PrintableUtf8
};

TEST(Utf8Names, CellsAndPrintableTextOfNames) {
  // Some literals are cut in two because a hex escape takes in the hex digits that follow: \x9B
  // with 2J right behind it would be read as \x9B2. The row with a NUL states its length, 10, or
  // the string would end in front of the NUL.
  const NameCase cases[] = {
      {"ASCII passes", "Game (USA).nes", "Game (USA).nes", "Game (USA).nes"},
      {"accents and tilde", "pok\xC3\xA9mon \xC3\xBC\xC3\xB1", "pok\x82mon \x81\xA4",
       "pok\xC3\xA9mon \xC3\xBC\xC3\xB1"},
      {"box drawing and Greek", "\xE2\x94\x82\xCE\xB1\xCE\xA3", "\xB3\xE0\xE4", "\xE2\x94\x82\xCE\xB1\xCE\xA3"},
      {"a picture of a control byte", "\xE2\x98\xBA", "\x01", "\xE2\x98\xBA"},
      {"no CP437 character: one ? each", "\xE3\x83\x9D\xE3\x82\xB1.nes", "??.nes", "\xE3\x83\x9D\xE3\x82\xB1.nes"},
      {"Latin-1 bytes", "caf\xE9.nes", "caf?.nes", "caf?.nes"},
      {"a cut-off sequence before ASCII", "\xE6\x97x", "??x", "??x"},
      {"overlong slash", "\xC0\xAF", "??", "??"},
      {"a surrogate", "\xED\xA0\x80", "???", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????", "????"},
      {"C0 controls and DEL", std::string("a\x1b[31m\n\x7f\0b", 10), "a?[31m???b", "a?[31m???b"},
      {"a C1 control",
       "\xC2\x9B"
       "2J",
       "?2J", "?2J"},
      {"bidirectional override and line separator",
       "a\xE2\x80\xAE"
       "b\xE2\x80\xA8",
       "a?b?", "a?b?"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(Utf8ToCp437(c.Name), c.Cells);
    EXPECT_EQ(PrintableUtf8(c.Name), c.Printable);
  }
}

TEST(Utf8Names, DecodingGivesOneNotUtf8PerBadByte) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xF0\x9F\x8E\xAE"), (std::u32string{U'a', 0xE9, 0x1F3AE}));
  // E9 opens a three-byte sequence, but t cannot continue it, so E9 alone is marked and t is kept.
  EXPECT_EQ(DecodeUtf8("\xE9t\xFF"), (std::u32string{NotUtf8, U't', NotUtf8}));
}

TEST(Utf8Names, ColumnsOnATerminal) {
  EXPECT_EQ(TextColumns("game.nes"), 8);
  EXPECT_EQ(TextColumns("\xC3\xA9t\xC3\xA9"), 3);         // precomposed accents
  EXPECT_EQ(TextColumns("e\xCC\x81t"), 2);                // a combining accent
  EXPECT_EQ(TextColumns("\xE6\x97\xA5\xE6\x9C\xAC"), 4);  // two wide ideographs
  EXPECT_EQ(TextColumns("\xEF\xBD\xB1"), 1);              // halfwidth katakana
  EXPECT_EQ(TextColumns("\xF0\x9F\x8E\xAE"), 2);          // an emoji
}

}  // namespace

}  // namespace cartola
