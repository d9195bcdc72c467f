// A key of the Windows console as the PC's key codes: one byte, or 00h and
// the scan code for an extended key.
#pragma once

#include <cstdint>
#include <string>

namespace cartola {

struct ConsoleKey {
  uint16_t VirtualKey = 0;
  uint16_t ScanCode = 0;
  char16_t Character = 0;  // 0: the key types no character
  bool Shift = false;
};

// The codes of one press; "" for a key that gives none (Shift alone, a
// character code page 437 does not hold).
std::string PcKeyCodes(const ConsoleKey& key);

}  // namespace cartola
