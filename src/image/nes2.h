// NES 2.0: the form of the iNES header that gives bytes 7 to 15 a meaning
// (wider mapper and page numbers, submapper, RAM sizes, timing, console).
#pragma once

#include <cstdint>

namespace cartola {

// What an NES 2.0 header says, decoded from its 16 bytes.
struct Nes2Fields {
  uint8_t ConsoleType = 0;  // byte 7 bits 0-1: 0 NES, 1 Vs. System, 2 PlayChoice-10, 3 extended
  uint16_t Mapper = 0;      // 0 to 4095
  uint8_t Submapper = 0;
  int64_t PrgRomBytes = 0;
  int64_t ChrRomBytes = 0;
  int32_t PrgRamBytes = 0;  // 0: none
  int32_t PrgNvramBytes = 0;
  int32_t ChrRamBytes = 0;
  int32_t ChrNvramBytes = 0;
  uint8_t Timing = 0;         // 0 NTSC, 1 PAL, 2 multiple-region, 3 Dendy
  uint8_t ConsoleDetail = 0;  // byte 13: Vs. PPU (bits 0-3) and hardware (4-7) type, or the extended type
  uint8_t MiscRoms = 0;
  uint8_t ExpansionDevice = 0;
};

constexpr uint8_t Nes2Marker = 0x08;  // byte 7 AND 0Ch
constexpr uint8_t ConsoleVsSystem = 1;
constexpr uint8_t ConsolePlayChoice = 2;
constexpr uint8_t ConsoleExtended = 3;

Nes2Fields DecodeNes2(const uint8_t header[16]);

// Lays the fields beyond the mapper and ROM sizes over `header`: the
// submapper (byte 8 bits 4-7), console type (byte 7 bits 0-1), RAM sizes
// (bytes 10 and 11), timing (byte 12 bits 0-1), console detail (byte 13),
// miscellaneous ROMs (byte 14 bits 0-1) and expansion device (byte 15 bits
// 0-5). Every other bit stays, so fields as DecodeNes2 read them change
// nothing.
void PutNes2Fields(const Nes2Fields& fields, uint8_t header[16]);

// A RAM size as bytes 10 and 11 say it: 64 << shift bytes, shift 0 none.
// The shift of a size is the smallest that holds it (15 at most).
constexpr uint8_t LargestRamShift = 15;
int32_t RamBytesOfShift(uint8_t shift);
uint8_t RamShiftOf(int32_t bytes);

// NES 2.0 marker in byte 7, and the ROM it declares (header, a trainer when
// byte 6 says so, and the PRG and CHR sizes of bytes 4, 5 and 9) no larger
// than the file.
bool IsNes2Header(const uint8_t header[16], int64_t fileSize);

// A ROM size in whole pages (a size in the exponent form may end inside one).
int32_t PagesOfRom(int64_t bytes, int32_t pageSize);

// The size byte (4 or 5) and the byte-9 nibble that declare `pages`: the
// page count itself up to 0EFFh, above that the exponent-multiplier form.
// False when neither form can say it.
bool EncodeNes2RomSize(int64_t pages, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble);

// The same for a size in bytes, which may end inside a page: then only the
// exponent-multiplier form can say it.
bool EncodeNes2RomBytes(int64_t bytes, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble);

}  // namespace cartola
