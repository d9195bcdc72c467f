// Text in UTF-8, the encoding of file names on this platform: decoding that
// survives any byte sequence, control characters, and the columns a
// character takes on a terminal.
#pragma once

#include <string>

namespace cartola {

// Stands for one byte that is not part of a valid UTF-8 sequence (beyond the
// last Unicode code point, so no character is ever mistaken for it).
constexpr char32_t NotUtf8 = 0x110000;

// The characters of `text`. Overlong forms, surrogates, code points beyond
// U+10FFFF and cut-off sequences are not valid: each of their bytes becomes
// one NotUtf8, and decoding goes on with the next byte.
std::u32string DecodeUtf8(const std::string& text);

// Appends `codePoint` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// C0 and C1 controls and DEL, and the characters that make a viewer break or
// reorder a line (line and paragraph separators, bidirectional controls):
// none of them may reach a terminal or a list from a file name.
bool IsControlCharacter(char32_t ch);

// Columns a terminal gives `ch`: 0 for combining marks and zero-width
// characters, 2 for wide East Asian characters and emoji, 1 otherwise.
int DisplayColumns(char32_t ch);

// `text` as valid UTF-8 with nothing in it that can steer a terminal: every
// byte that is not valid UTF-8 and every control character becomes "?".
std::string PrintableUtf8(const std::string& text);

// Columns the valid UTF-8 `text` takes on a terminal.
int TextColumns(const std::string& text);

}  // namespace cartola
