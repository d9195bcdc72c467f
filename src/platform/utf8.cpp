/*
 * Turns UTF-8 bytes into code points and back, and measures and cleans text for a terminal.
 * DecodeUtf8 steps through the bytes with DecodeAt, putting NotUtf8 where a sequence fails;
 * PrintableUtf8 and TextColumns work on its result, one re-encoding what it keeps, the other
 * adding up columns. Both skip decoding for plain printable ASCII. The range tables are constant,
 * so no call depends on an earlier one.
 */
#include "platform/utf8.h"

#include <iterator>

namespace cartola {

// Does not check the value: a surrogate or NotUtf8 would be encoded like any other number, so
// callers must keep them out.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

namespace {

struct Range {
  char32_t First, Last;
};

bool InRanges(char32_t ch, const Range* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (ch >= ranges[i].First && ch <= ranges[i].Last) return true;
  }
  return false;
}

// The marks that file names use most (accents, Hebrew and Arabic points, Thai
// vowels, kana voicing marks in decomposed names, variation selectors).
const Range ZeroWidth[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
                           {0x064B, 0x065F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
                           {0x1160, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200B},
                           {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};

const Range Wide[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},  {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
                      {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
                      {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
                      {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

const Range LineSteering[] = {{0x200E, 0x200F}, {0x2028, 0x2029}, {0x202A, 0x202E}, {0x2066, 0x2069}};

// Text of printable 7-bit ASCII alone (most names): nothing to decode.
bool IsPrintableAscii(const std::string& text) {
  // Bytes from 0x80 up fail either way: as negative values where char is signed, as values above
  // 0x7E where it is not.
  for (char ch : text)
    if (ch < 0x20 || ch > 0x7E) return false;
  return true;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at `pos`; its length, or 0 when it is not valid.
size_t DecodeAt(const std::string& text, size_t pos, char32_t& ch) {
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  size_t length = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ch = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, smallest = 0x80, ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, smallest = 0x800, ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, smallest = 0x10000, ch = lead & 0x07;
  } else {
    return 0;
  }
  // Checked first, so the loop below cannot read past the end when the text stops in the middle of
  // a sequence.
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte)) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    ch = (ch << 6) | (byte & 0x3F);
  }
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so this overlong form is
  // refused.
  if (ch < smallest || surrogate || ch > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string characters;
  for (size_t pos = 0; pos < text.size();) {
    char32_t ch = 0;
    const size_t length = DecodeAt(text, pos, ch);
    characters += length == 0 ? NotUtf8 : ch;
    // A bad byte moves on by one only, so a valid character right after it is still found: E2 41
    // gives NotUtf8, then 'A'.
    pos += length == 0 ? 1 : length;
  }
  return characters;
}

bool IsControlCharacter(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return true;
  return InRanges(ch, LineSteering, std::size(LineSteering));
}

int DisplayColumns(char32_t ch) {
  // Must come before the Wide test: 0x3099 and 0x309A lie in both tables and have to count as 0.
  if (InRanges(ch, ZeroWidth, std::size(ZeroWidth))) return 0;
  if (InRanges(ch, Wide, std::size(Wide))) return 2;
  return 1;
}

std::string PrintableUtf8(const std::string& text) {
  if (IsPrintableAscii(text)) return text;
  std::string out;
  for (char32_t ch : DecodeUtf8(text)) {
    if (ch == NotUtf8 || IsControlCharacter(ch)) {
      out += '?';
    } else {
      AppendUtf8(out, ch);
    }
  }
  return out;
}

int TextColumns(const std::string& text) {
  // Each byte here is one character of one column, so the byte count is the answer.
  if (IsPrintableAscii(text)) return static_cast<int>(text.size());
  int columns = 0;
  for (char32_t ch : DecodeUtf8(text)) columns += DisplayColumns(ch);
  return columns;
}

}  // namespace cartola
