// The key codes the console delivers, as the PC keyboard gives them: a plain
// key is one byte; an extended key is 00h followed by its scan code.
#pragma once

#include <cstdint>

namespace cartola {

constexpr uint8_t KeyExtended = 0x00;
constexpr uint8_t KeyBackspace = 0x08;
constexpr uint8_t KeyTab = 0x09;
constexpr uint8_t KeyEnter = 0x0D;
constexpr uint8_t KeyEsc = 0x1B;
constexpr uint8_t KeySpace = 0x20;

// Scan codes, after KeyExtended.
constexpr uint8_t ScanShiftTab = 0x0F;
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanPageUp = 0x49;
constexpr uint8_t ScanLeft = 0x4B;
constexpr uint8_t ScanRight = 0x4D;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanPageDown = 0x51;
constexpr uint8_t ScanInsert = 0x52;
constexpr uint8_t ScanDelete = 0x53;

// Our own: KeyExtended, ScanPasted, then one pasted character. Only line input
// takes pasted text; everywhere else a paste is no key at all, so a pasted
// space or letter can never choose a button or an action.
constexpr uint8_t ScanPasted = 0xFE;

}  // namespace cartola
