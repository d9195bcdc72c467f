// ASCII helpers that know nothing of code pages or locales: only A-Z, a-z and
// 0-9 are touched, so every other byte passes as it is.
#pragma once

#include <cstddef>
#include <string>

namespace cartola {

constexpr bool IsAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }
constexpr char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Reads the decimal digits at `pos` into `number` and moves `pos` past them;
// false when there are none. The value stops growing past 100000, so a long
// run of digits cannot overflow.
inline bool ReadDecimal(const std::string& text, size_t& pos, int& number) {
  const size_t first = pos;
  number = 0;
  for (; pos < text.size() && IsAsciiDigit(text[pos]); ++pos) {
    if (number <= 100000) number = number * 10 + (text[pos] - '0');
  }
  return pos > first;
}

}  // namespace cartola
