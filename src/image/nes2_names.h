// The names the NES 2.0 definition gives the values of a header's fields,
// where it names them; screens and reports show them beside the numbers.
#pragma once

#include <cstdint>

namespace cartola {

// Byte 6 bits 3 and 0 (as one value: 0, 1, 8 or 9).
const char* MirroringName(int64_t bits);
// 0-2 from byte 7, 3 and up the extended console type of byte 13.
const char* ConsoleTypeName(int64_t type);
// Byte 12 bits 0-1.
const char* TimingName(int64_t timing);
// Byte 13's high nibble for a Vs. System.
const char* VsHardwareName(int64_t hardware);
// Byte 13's low nibble for a Vs. System.
const char* VsPpuName(int64_t ppu);
// Byte 15 bits 0-5.
const char* ExpansionDeviceName(int64_t device);

}  // namespace cartola
