/*
 * Converts between the bytes of an NES 2.0 header and plain sizes and numbers. DecodeNes2 reads
 * all fields without judging them; IsNes2Header decodes too, then accepts the header only if the
 * declared ROM fits the file. PutNes2Fields writes back everything but mapper and ROM sizes, and
 * the two encoders produce the size byte and nibble for the caller to store.
 */
#include "image/nes2.h"

#include <limits>

#include "image/layouts.h"
#include "image/page_sizes.h"

namespace cartola {

namespace {

constexpr uint8_t ExponentForm = 0x0F;
constexpr int64_t TooLarge = std::numeric_limits<int64_t>::max();

// Byte 4 or 5 with its nibble of byte 9: a page count, or 2^E x (2 MM + 1) bytes.
int64_t RomBytes(uint8_t sizeByte, uint8_t nibble, int32_t pageSize) {
  if (nibble != ExponentForm) return ((int64_t{nibble} << 8) | sizeByte) * pageSize;
  const int exponent = sizeByte >> 2;
  // Size byte 29h has exponent 10 and low bits 1, so it means 2^10 x 3 = 3072 bytes.
  const int64_t multiplier = (sizeByte & 0x03) * 2 + 1;
  // Up to 59 the product stays below 2^62, as the multiplier is 7 at most. Above that the largest
  // int64_t stands in, which fails the fit test in IsNes2Header.
  if (exponent > 59) return TooLarge;  // no file is that large
  return (int64_t{1} << exponent) * multiplier;
}

// The `mask` bits of `byte` become those of `value`, shifted into place.
void PutBits(uint8_t& byte, uint8_t mask, int shift, int value) {
  // The mask is applied after the shift, so a value too wide for its field loses its upper bits
  // and cannot spill into neighbouring ones.
  byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

}  // namespace

int32_t RamBytesOfShift(uint8_t shift) { return shift == 0 || shift > LargestRamShift ? 0 : int32_t{64} << shift; }

uint8_t RamShiftOf(int32_t bytes) {
  // 8192 bytes give shift 7 (64 << 7) and 8193 give 8. Zero stays at shift 0, and a size above 2
  // MB stops at 15.
  uint8_t shift = 0;
  while (shift < LargestRamShift && RamBytesOfShift(shift) < bytes) ++shift;
  return shift;
}

void PutNes2Fields(const Nes2Fields& fields, uint8_t header[16]) {
  PutBits(header[7], 0x03, 0, fields.ConsoleType);
  PutBits(header[8], 0xF0, 4, fields.Submapper);
  header[10] = static_cast<uint8_t>((RamShiftOf(fields.PrgNvramBytes) << 4) | RamShiftOf(fields.PrgRamBytes));
  header[11] = static_cast<uint8_t>((RamShiftOf(fields.ChrNvramBytes) << 4) | RamShiftOf(fields.ChrRamBytes));
  PutBits(header[12], 0x03, 0, fields.Timing);
  header[13] = fields.ConsoleDetail;
  PutBits(header[14], 0x03, 0, fields.MiscRoms);
  PutBits(header[15], 0x3F, 0, fields.ExpansionDevice);
}

Nes2Fields DecodeNes2(const uint8_t header[16]) {
  Nes2Fields fields;
  fields.ConsoleType = header[7] & 0x03;
  // The mapper's 12 bits lie in three bytes, lowest nibble in byte 6: bytes 6 to 8 of 40h, 18h and
  // 01h give 114h, mapper 276.
  fields.Mapper = static_cast<uint16_t>(((header[8] & 0x0F) << 8) | (header[7] & 0xF0) | (header[6] >> 4));
  fields.Submapper = header[8] >> 4;
  fields.PrgRomBytes = RomBytes(header[4], header[9] & 0x0F, PrgPageSize);
  fields.ChrRomBytes = RomBytes(header[5], header[9] >> 4, ChrPageSize);
  fields.PrgRamBytes = RamBytesOfShift(header[10] & 0x0F);
  fields.PrgNvramBytes = RamBytesOfShift(header[10] >> 4);
  fields.ChrRamBytes = RamBytesOfShift(header[11] & 0x0F);
  fields.ChrNvramBytes = RamBytesOfShift(header[11] >> 4);
  fields.Timing = header[12] & 0x03;
  fields.ConsoleDetail = header[13];
  fields.MiscRoms = header[14] & 0x03;
  fields.ExpansionDevice = header[15] & 0x3F;
  return fields;
}

bool IsNes2Header(const uint8_t header[16], int64_t fileSize) {
  if ((header[7] & 0x0C) != Nes2Marker) return false;
  const Nes2Fields fields = DecodeNes2(header);
  const int64_t room = fileSize - InesHeaderSize - ((header[6] & 0x04) != 0 ? TrainerSize : 0);
  // CHR is compared with what PRG leaves over, since adding the two sizes could overflow when one
  // is TooLarge.
  return room >= 0 && fields.PrgRomBytes <= room && fields.ChrRomBytes <= room - fields.PrgRomBytes;
}

int32_t PagesOfRom(int64_t bytes, int32_t pageSize) {
  const int64_t pages = (bytes + pageSize - 1) / pageSize;
  return static_cast<int32_t>(pages < std::numeric_limits<int32_t>::max() ? pages
                                                                          : std::numeric_limits<int32_t>::max());
}

bool EncodeNes2RomSize(int64_t pages, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble) {
  return pages >= 0 && EncodeNes2RomBytes(pages * pageSize, pageSize, sizeByte, nibble);
}

bool EncodeNes2RomBytes(int64_t bytes, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble) {
  if (bytes < 0) return false;
  const int64_t pages = bytes / pageSize;
  // Nibble 0Fh marks the exponent form, so plain counts end at 3839 pages. Zero bytes also leave
  // through here; the halving loop below would never end on 0.
  if (bytes % pageSize == 0 && pages < (int64_t{ExponentForm} << 8)) {
    sizeByte = static_cast<uint8_t>(pages & 0xFF);
    nibble = static_cast<uint8_t>(pages >> 8);
    return true;
  }
  // bytes = 2^E x M with M odd; the form holds M = 1, 3, 5 or 7.
  int64_t multiplier = bytes;
  int exponent = 0;
  while (multiplier % 2 == 0) {
    multiplier /= 2;
    ++exponent;
  }
  // 20480 bytes are 2^12 x 5, giving size byte 32h; 36864 are 2^12 x 9 and cannot be said. On a
  // refusal both outputs keep their old values.
  if (multiplier > 7 || exponent > 63) return false;
  sizeByte = static_cast<uint8_t>((exponent << 2) | ((multiplier - 1) / 2));
  nibble = ExponentForm;
  return true;
}

}  // namespace cartola
