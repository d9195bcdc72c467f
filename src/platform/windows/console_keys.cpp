#include "platform/windows/console_keys.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace cartola {

namespace {

// Virtual key codes of the keys that need a table, as the console gives them.
enum VirtualKey : uint16_t {
  VkBack = 0x08,
  VkTab = 0x09,
  VkReturn = 0x0D,
  VkShift = 0x10,
  VkCapital = 0x14,
  VkEscape = 0x1B,
  VkPrior = 0x21,
  VkNext = 0x22,
  VkEnd = 0x23,
  VkHome = 0x24,
  VkLeft = 0x25,
  VkUp = 0x26,
  VkRight = 0x27,
  VkDown = 0x28,
  VkInsert = 0x2D,
  VkDelete = 0x2E,
  VkLeftWindows = 0x5B,
  VkApps = 0x5D,
  VkF1 = 0x70,
  VkF10 = 0x79,
  VkF11 = 0x7A,
  VkF12 = 0x7B,
  VkNumLock = 0x90,
  VkScroll = 0x91,
};

std::string Extended(uint8_t scan) { return std::string{static_cast<char>(KeyExtended), static_cast<char>(scan)}; }

// The PC scan code of a key the console names; 0 for the others.
uint8_t ScanOfVirtualKey(uint16_t key) {
  switch (key) {
    case VkHome: return ScanHome;
    case VkUp: return ScanUp;
    case VkPrior: return ScanPageUp;
    case VkLeft: return ScanLeft;
    case VkRight: return ScanRight;
    case VkEnd: return ScanEnd;
    case VkDown: return ScanDown;
    case VkNext: return ScanPageDown;
    case VkInsert: return ScanInsert;
    case VkDelete: return ScanDelete;
    case VkF11: return 0x85;
    case VkF12: return 0x86;
    default:
      if (key >= VkF1 && key <= VkF10) return static_cast<uint8_t>(0x3B + key - VkF1);
      return 0;
  }
}

bool IsModifierOrLock(uint16_t key) {
  return (key >= VkShift && key <= VkCapital) || (key >= VkLeftWindows && key <= VkApps) || key == VkNumLock ||
         key == VkScroll;
}

}  // namespace

std::string PcKeyCodes(const ConsoleKey& key) {
  if (key.VirtualKey == VkTab && key.Shift) return Extended(ScanShiftTab);
  // Keys whose byte the console may leave out (Esc gives no character under
  // some consoles).
  switch (key.VirtualKey) {
    case VkEscape: return std::string(1, static_cast<char>(KeyEsc));
    case VkReturn: return std::string(1, static_cast<char>(KeyEnter));
    case VkBack: return std::string(1, static_cast<char>(KeyBackspace));
    case VkTab: return std::string(1, static_cast<char>(KeyTab));
    default: break;
  }
  if (const uint8_t scan = ScanOfVirtualKey(key.VirtualKey)) return Extended(scan);
  if (key.Character != 0) {
    if (key.Character < 0x20) return std::string(1, static_cast<char>(key.Character));  // Ctrl and a letter
    const int byte = UnicodeToCp437(key.Character);
    return byte < 0 ? "" : std::string(1, static_cast<char>(byte));
  }
  if (IsModifierOrLock(key.VirtualKey) || key.ScanCode == 0 || key.ScanCode > 0xFF) return "";
  return Extended(static_cast<uint8_t>(key.ScanCode));
}

}  // namespace cartola
