/*
 * Spells raw bytes as hex text by looking up each half-byte in a digit table.
 */
#include "tools/hex_text.h"

namespace cartola {

std::string HexBytes(const uint8_t* bytes, size_t count) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // High half first, so 0x4E becomes "4E".
    text += Digits[bytes[i] >> 4];
    text += Digits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace cartola
