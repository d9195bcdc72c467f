// The machine-read texts: JSON for the facts tool (values, and one object
// built member by member into a single line), and bytes as hex digits, as
// the JSON lines and the database report give headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cartola {

// A JSON string of the UTF-8 `text`: quote, backslash and every control
// character (below 20h, and 7Fh) escaped, so the line stays one line. A
// byte that is not UTF-8 (a file name may hold one) is U+FFFD.
std::string JsonString(const std::string& text);
bool IsUtf8(const std::string& text);
// Title bytes as the characters the screen shows them as: 20h-7Eh
// themselves, 80h-FFh their code page 437 characters, the control bytes the
// characters of their own value (\u0000 ...), so no byte is lost.
std::string JsonTitle(const std::string& bytes);

std::string JsonNumber(int64_t value);
std::string JsonBool(bool value);
constexpr const char* JsonNull = "null";

// Two upper-case hex digits per byte, nothing between them.
std::string HexBytes(const uint8_t* bytes, size_t count);

// An object's members so far; Line closes it into one line of JSON Lines,
// ended as the system ends a text line.
struct JsonObject {
  std::string Members;
};
void Put(JsonObject& object, const char* key, const std::string& value);
std::string Line(const JsonObject& object);

}  // namespace cartola
