/*
 * Sets a database entry beside an image's header, and turns an entry into the 16 header bytes it
 * describes. The comparison walks the HeaderFields table, whose rows give the entry's value and
 * usually the header's as well; for an iNES 1.0 image, fields the classic bytes do not hold go
 * through InesOneSays instead. The two builders work from the entry and the trainer flag alone:
 * one writes NES 2.0, the other iNES 1.0 and refuses an entry that does not fit.
 */
#include "database/database_header.h"

#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/nes2_names.h"

namespace cartola {

namespace {

// What the record's header says of a field: a field only NES 2.0 says is 0
// where the header has no place for it.
int64_t RecordValue(const ImageInfo& info, const HeaderFieldRow& row) {
  if (!row.InesOneStates && !HoldsField(info, row.Field)) return 0;
  return row.OfRecord(info);
}

// The smallest shift s with 64 << s at least `bytes`; 0 for none.
uint8_t RamShift(int32_t bytes) {
  if (bytes <= 0) return 0;
  // Starts at 1 because 0 means no RAM, so 1 to 128 bytes all give 1; 8192 bytes give 7 (64 << 7).
  // The result must fit a nibble, so sizes above 64 << 15 also give 15.
  uint8_t shift = 1;
  while (shift < 15 && (int64_t{64} << shift) < bytes) ++shift;
  return shift;
}

void PutRomSize(int64_t bytes, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble) {
  if (!EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble)) sizeByte = nibble = 0;
}

}  // namespace

namespace {

// What an iNES 1.0 header says of a field the classic bytes do not hold
// alone: false where it says nothing of it, so that only NES 2.0 can.
bool InesOneSays(const ImageInfo& info, const DatabaseEntry& entry, HeaderField field, int64_t& value) {
  // A false return sends the entry's value to Nes2Adds, so `value` counts only when the result is
  // true.
  const InesOneFields one = InesOneFieldsOf(info);
  const int64_t ram = int64_t{one.PrgRamUnits} * 8192;
  switch (field) {
    case FieldConsoleType:
      // The VS bit wins when both bits are set. An extended console type in the entry is beyond
      // these two bits, hence the false.
      value = (one.Console & 0x01) ? ConsoleVsSystem : (one.Console & 0x02) ? ConsolePlayChoice : 0;
      return entry.ConsoleType < ConsoleExtended;
    // One RAM count serves both kinds and the battery flag decides which: one unit with a battery
    // is 8192 bytes of PRG NVRAM and says nothing of PRG RAM.
    case FieldPrgRam: value = ram; return ram != 0 && !info.Battery;
    case FieldPrgNvram: value = ram; return ram != 0 && info.Battery;
    case FieldTiming: value = one.Pal ? 1 : 0; return one.Pal && entry.Timing <= 1;
    default: value = 0; return false;
  }
}

}  // namespace

Comparison CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry) {
  Comparison comparison;
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  // A format without a module gives an empty comparison, which looks the same as a full match.
  if (!module) return comparison;
  comparison.InesOne = info.Format == FormatInes && info.Generation != InesNes2;
  for (const HeaderFieldRow& row : HeaderFields) {
    if (!IsCompared(row) || row.Field == FieldTrainer || !module->States(info, row.Field)) continue;
    const int64_t database = row.OfEntry(entry);
    int64_t header = 0;
    if (comparison.InesOne && !row.InesOneStates) {
      if (!InesOneSays(info, entry, row.Field, header)) {
        // With no RAM count in the header and 8192 bytes in the entry this adds {field, 0, 8192};
        // a count of two units would instead be a difference, 16384 against 8192.
        if (database != 0) comparison.Nes2Adds.push_back({row.Field, 0, database});
        continue;
      }
    } else {
      header = RecordValue(info, row);
    }
    if (header != database) comparison.Differences.push_back({row.Field, header, database});
  }
  return comparison;
}

std::array<uint8_t, 16> Nes2HeaderOf(const DatabaseEntry& entry, bool trainer) {
  std::array<uint8_t, 16> header{};
  for (int i = 0; i < 4; ++i) header[i] = InesSignature[i];
  uint8_t prgNibble = 0;
  uint8_t chrNibble = 0;
  PutRomSize(entry.PrgRomBytes, PrgPageSize, header[4], prgNibble);
  PutRomSize(entry.ChrRomBytes, ChrPageSize, header[5], chrNibble);
  header[9] = static_cast<uint8_t>(chrNibble << 4 | prgNibble);
  // The mapper is spread over three bytes: 260 (0x104) puts 4 in the high nibble here, 0 in that
  // of byte 7 and 1 in the low nibble of byte 8. Mask 0x09 keeps the mirroring bits off the
  // battery and trainer bits.
  header[6] = static_cast<uint8_t>((entry.Mapper & 0x0F) << 4 | (entry.MirroringBits & 0x09) | (trainer ? 0x04 : 0) |
                                   (entry.Battery ? 0x02 : 0));
  // Extended types share one code in byte 7; byte 13 then carries the type itself.
  const uint8_t consoleBits = entry.ConsoleType < ConsoleExtended ? entry.ConsoleType : ConsoleExtended;
  header[7] = static_cast<uint8_t>((entry.Mapper & 0xF0) | Nes2Marker | consoleBits);
  header[8] = static_cast<uint8_t>(entry.Submapper << 4 | (entry.Mapper >> 8 & 0x0F));
  // Battery-backed RAM takes the high nibble: 8192 bytes of it and no other PRG RAM give 0x70.
  header[10] = static_cast<uint8_t>(RamShift(entry.PrgNvramBytes) << 4 | RamShift(entry.PrgRamBytes));
  header[11] = static_cast<uint8_t>(RamShift(entry.ChrNvramBytes) << 4 | RamShift(entry.ChrRamBytes));
  header[12] = entry.Timing & 0x03;
  if (entry.ConsoleType == ConsoleVsSystem) header[13] = static_cast<uint8_t>(entry.VsHardware << 4 | entry.VsPpu);
  if (entry.ConsoleType >= ConsoleExtended) header[13] = entry.ConsoleType & 0x0F;
  header[14] = entry.MiscRoms & 0x03;
  header[15] = entry.ExpansionDevice & 0x3F;
  return header;
}

bool InesOneHeaderOf(const DatabaseEntry& entry, bool trainer, std::array<uint8_t, 16>& header) {
  const int64_t prgPages = entry.PrgRomBytes / PrgPageSize;
  const int64_t chrPages = entry.ChrRomBytes / ChrPageSize;
  const int64_t ram = entry.Battery ? entry.PrgNvramBytes : entry.PrgRamBytes;
  const int64_t otherRam = entry.Battery ? entry.PrgRamBytes : entry.PrgNvramBytes;
  // iNES 1.0 has no CHR RAM field: zero CHR pages stand for one page of CHR RAM. An entry with any
  // other amount is refused.
  const int64_t impliedChrRam = entry.ChrRomBytes == 0 ? ChrPageSize : 0;
  const bool fits = entry.Mapper <= 0xFF && entry.Submapper == 0 && entry.PrgRomBytes % PrgPageSize == 0 &&
                    entry.ChrRomBytes % ChrPageSize == 0 && prgPages >= 1 && prgPages <= 0xFF && chrPages <= 0xFF &&
                    entry.MiscRoms == 0 && entry.MiscRomBytes == 0 && entry.ExpansionDevice == 0 && entry.Timing <= 1 &&
                    entry.ConsoleType < ConsoleExtended && entry.VsHardware == 0 && entry.VsPpu == 0 &&
                    ram % 8192 == 0 && ram / 8192 <= 0xFF && otherRam == 0 && entry.ChrRamBytes == impliedChrRam &&
                    entry.ChrNvramBytes == 0;
  // On refusal `header` keeps what the caller had in it.
  if (!fits) return false;
  header = {};
  for (int i = 0; i < 4; ++i) header[i] = InesSignature[i];
  header[4] = static_cast<uint8_t>(prgPages);
  header[5] = static_cast<uint8_t>(chrPages);
  header[6] = static_cast<uint8_t>((entry.Mapper & 0x0F) << 4 | (entry.MirroringBits & 0x09) | (trainer ? 0x04 : 0) |
                                   (entry.Battery ? 0x02 : 0));
  const uint8_t console = entry.ConsoleType == ConsoleVsSystem     ? 0x01
                          : entry.ConsoleType == ConsolePlayChoice ? 0x02
                                                                   : 0;
  header[7] = static_cast<uint8_t>((entry.Mapper & 0xF0) | console);
  header[8] = static_cast<uint8_t>(ram / 8192);
  header[9] = entry.Timing == 1 ? 0x01 : 0x00;
  return true;
}

}  // namespace cartola
