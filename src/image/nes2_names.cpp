/*
 * Turns numbers from header fields into short names for display. Mirroring goes through a switch
 * because its values are sparse; the other fields index a table through Named, which answers
 * "reserved" for a number outside it. The position of a name in its table is therefore its value
 * in the header. All results point to string literals, so callers never free them and they stay
 * valid for the whole run.
 */
#include "image/nes2_names.h"

#include <iterator>

namespace cartola {

namespace {

// Each name is at most 26 characters, so that a row "field  value name ->
// value name" fits the database window's 76 columns, and holds no comma,
// which separates the fields of a report line.
constexpr const char* Reserved = "reserved";

// Count is deduced from the table itself, so the bounds check follows when names are appended.
// Negative values are refused before the index is used.
template <size_t Count>
const char* Named(const char* const (&names)[Count], int64_t value) {
  return value >= 0 && value < static_cast<int64_t>(Count) ? names[value] : Reserved;
}

// Holds values 0 to 12; the remaining extended types, 13 to 15, come out as reserved.
constexpr const char* ConsoleTypes[] = {
    "NES/Famicom",
    "Vs. System",
    "PlayChoice-10",
    "decimal-mode Famiclone",
    "NES/Famicom with EPSM",
    "VT01",
    "VT02",
    "VT03",
    "VT09",
    "VT32",
    "VT369",
    "UM6578",
    "Famicom Network System",
};

// The field has two bits, so these four names cover every value it can hold.
constexpr const char* Timings[] = {"NTSC", "PAL", "multiple-region", "Dendy"};

// A nibble reaches 15 but the names end at 6, so 7 to 15 fall back to reserved.
constexpr const char* VsHardware[] = {
    "UniSystem",
    "UniSystem: RBI Baseball",
    "UniSystem: TKO Boxing",
    "UniSystem: Super Xevious",
    "UniSystem: Ice Climber JP",
    "Dual System",
    "Dual System: Bungeling Bay",
};

// The Reserved entries hold the places of unnamed values: without those at 1, 6 and 7, value 8
// would no longer reach RC2C05-01.
constexpr const char* VsPpus[] = {
    "RP2C03/RC2C03", Reserved, "RP2C04-0001", "RP2C04-0002", "RP2C04-0003", "RP2C04-0004",
    Reserved,        Reserved, "RC2C05-01",   "RC2C05-02",   "RC2C05-03",   "RC2C05-04",
};

// 64 entries, one for each value of the six-bit field, with 6 as the only unnamed one. Inserting
// or removing a line shifts the names of all devices after it.
constexpr const char* ExpansionDevices[] = {
    "unspecified",
    "standard controllers",
    "Four Score or Satellite",
    "Four Players Adapter",
    "Vs. System 1P via $4016",
    "Vs. System 1P via $4017",
    Reserved,
    "Vs. Zapper",
    "Zapper ($4017)",
    "two Zappers",
    "Bandai Hyper Shot lightgun",
    "Power Pad side A",
    "Power Pad side B",
    "Family Trainer side A",
    "Family Trainer side B",
    "Arkanoid Vaus (NES)",
    "Arkanoid Vaus (Famicom)",
    "two Vaus and Data Recorder",
    "Konami Hyper Shot",
    "Coconuts Pachinko",
    "Exciting Boxing bag",
    "Jissen Mahjong controller",
    "Party Tap",
    "Oeka Kids tablet",
    "Sunsoft Barcode Battler",
    "Miracle Piano keyboard",
    "Pokkun Moguraa mat",
    "Top Rider bicycle",
    "double-fisted",
    "Famicom 3D System",
    "Doremikko keyboard",
    "R.O.B. Gyro Set",
    "Famicom Data Recorder",
    "ASCII Turbo File",
    "IGS Storage Battle Box",
    "Family BASIC Keyboard",
    "Dongda PEC keyboard",
    "Bit Corp. Bit-79 keyboard",
    "Subor keyboard",
    "Subor keyboard+mouse 3x8",
    "Subor keyboard+mouse 4016",
    "SNES mouse",
    "multicart",
    "two SNES controllers",
    "RacerMate bicycle",
    "U-Force",
    "R.O.B. Stack-Up",
    "City Patrolman lightgun",
    "Sharp C1 cassette",
    "swapped controller",
    "Excalibor Sudoku pad",
    "ABL Pinball",
    "Golden Nugget Casino",
    "Keda keyboard",
    "Subor keyboard+mouse 4017",
    "port test controller",
    "Bandai Multi Game Player",
    "Venom TV Dance Mat",
    "LG TV remote control",
    "Famicom Network Controller",
    "King Fishing controller",
    "Croaky Karaoke controller",
    "Kingwon keyboard",
    "Zecheng keyboard",
};

}  // namespace

// Bit 0 alone is vertical and bit 3 alone four-screen. Both together (9) take the default, as does
// any value outside the expected four.
const char* MirroringName(int64_t bits) {
  switch (bits) {
    case 0x00: return "horizontal";
    case 0x01: return "vertical";
    case 0x08: return "four-screen";
    default: return "mapper's own";
  }
}

// Expects the basic and extended types already merged into one number: 2 is PlayChoice-10 from
// byte 7, while 5 is VT01 and can only come from byte 13.
const char* ConsoleTypeName(int64_t type) { return Named(ConsoleTypes, type); }
const char* TimingName(int64_t timing) { return Named(Timings, timing); }
const char* VsHardwareName(int64_t hardware) { return Named(VsHardware, hardware); }
const char* VsPpuName(int64_t ppu) { return Named(VsPpus, ppu); }
const char* ExpansionDeviceName(int64_t device) { return Named(ExpansionDevices, device); }

}  // namespace cartola
