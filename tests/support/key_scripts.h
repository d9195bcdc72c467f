// Keys as the console delivers them (platform/keys.h), for the key scripts of
// the in-memory console and for what the key decoder gives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys.h"

namespace cartola {

// A plain key: its one byte.
inline std::string PlainKey(uint8_t code) { return std::string(1, static_cast<char>(code)); }
// An extended key: KeyExtended, then its scan code.
inline std::string ExtendedKey(uint8_t scan) { return PlainKey(KeyExtended) + static_cast<char>(scan); }

// The keys the scripts press.
namespace keys {
inline const std::string Enter = PlainKey(KeyEnter);
inline const std::string Esc = PlainKey(KeyEsc);
inline const std::string Tab = PlainKey(KeyTab);
inline const std::string Space = PlainKey(KeySpace);
inline const std::string Backspace = PlainKey(KeyBackspace);
inline const std::string Up = ExtendedKey(ScanUp);
inline const std::string Down = ExtendedKey(ScanDown);
inline const std::string Left = ExtendedKey(ScanLeft);
inline const std::string Right = ExtendedKey(ScanRight);
inline const std::string Home = ExtendedKey(ScanHome);
inline const std::string End = ExtendedKey(ScanEnd);
inline const std::string PageUp = ExtendedKey(ScanPageUp);
inline const std::string PageDown = ExtendedKey(ScanPageDown);
inline const std::string Insert = ExtendedKey(ScanInsert);
inline const std::string Del = ExtendedKey(ScanDelete);
inline const std::string ShiftTab = ExtendedKey(ScanShiftTab);
}  // namespace keys

// The same keys as a terminal sends them, for the runs of the real program
// with keys piped in or typed in tmux.
namespace terminal_keys {
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Up = "\x1b[A";
inline const std::string Down = "\x1b[B";
inline const std::string Right = "\x1b[C";
inline const std::string Left = "\x1b[D";
inline const std::string Del = "\x1b[3~";
}  // namespace terminal_keys

}  // namespace cartola
