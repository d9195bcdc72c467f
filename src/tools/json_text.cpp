/*
 * Builds JSON text by plain concatenation. Strings are quoted as they stand when plain ASCII;
 * otherwise they are decoded to code points, escaped one at a time and written back as UTF-8. An
 * object grows through Put, and Line closes it with braces and a line end.
 */
#include "tools/json_text.h"

#include "platform/cp437.h"
#include "platform/line_end.h"
#include "platform/utf8.h"

namespace cartola {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

void AppendEscaped(std::string& out, char32_t ch) {
  static const char Digits[] = "0123456789abcdef";
  switch (ch) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (ch < 0x20 || ch == 0x7F) {
    out += "\\u00";
    out += Digits[ch >> 4];
    out += Digits[ch & 0x0F];
    return;
  }
  AppendUtf8(out, ch);
}

std::string Quoted(const std::u32string& characters) {
  std::string out = "\"";
  for (char32_t ch : characters) AppendEscaped(out, ch);
  return out + "\"";
}

// Printable ASCII but for quote and backslash: each byte stands for itself.
bool PlainAscii(const std::string& text) {
  // A byte from 80h up fails whether char is signed (negative, so below 20h) or unsigned (above
  // 7Eh).
  for (char byte : text)
    if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') return false;
  return true;
}

}  // namespace

std::string JsonString(const std::string& text) {
  if (PlainAscii(text)) return '"' + text + '"';  // the keys, most names and values: no decoding
  std::u32string characters = DecodeUtf8(text);
  for (char32_t& ch : characters) {
    // The decoder's marker for a bad byte has to become a real character before Quoted encodes it.
    if (ch == NotUtf8) ch = ReplacementCharacter;
  }
  return Quoted(characters);
}

bool IsUtf8(const std::string& text) {
  if (PlainAscii(text)) return true;
  for (char32_t ch : DecodeUtf8(text)) {
    if (ch == NotUtf8) return false;
  }
  return true;
}

std::string JsonTitle(const std::string& bytes) {
  std::u32string characters;
  for (char byte : bytes) {
    const uint8_t value = static_cast<uint8_t>(byte);
    characters += value < 0x80 ? static_cast<char32_t>(value) : Cp437ToUnicode(value);
  }
  return Quoted(characters);
}

std::string JsonNumber(int64_t value) { return std::to_string(value); }

std::string JsonBool(bool value) { return value ? "true" : "false"; }

// The key is escaped here, but the value must already be JSON text: "size" with 12 adds "size":12.
// A repeated key is added again, not replaced.
void Put(JsonObject& object, const char* key, const std::string& value) {
  if (!object.Members.empty()) object.Members += ',';
  object.Members += JsonString(key) + ':' + value;
}

std::string Line(const JsonObject& object) { return "{" + object.Members + "}" + SystemLineEnd(); }

std::string HexBytes(const uint8_t* bytes, size_t count) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    text += Digits[bytes[i] >> 4];
    text += Digits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace cartola
