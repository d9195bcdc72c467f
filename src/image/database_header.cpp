/*
 * Compares an image's header with a database entry, and builds the 16-byte NES 2.0 header that the
 * entry describes. HeaderValues and EntryValues bring both sides into one array indexed by
 * CheckedField, in the same units and bit layout, so that CompareWithEntry can test them number by
 * number. FormatHasField keeps out the fields a format does not have, whose zeros would otherwise
 * count as differences. Nes2HeaderOf goes the other way and packs an entry's fields into header
 * bytes.
 */
#include "image/database_header.h"

#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/nes2_names.h"

namespace cartola {

namespace {

// Indexed directly by CheckedField, so the order must follow the enum. A field added there without
// a name here leaves a null pointer at the end.
constexpr const char* FieldNames[CheckedCount] = {
    "Mapper",  "Submapper", "PRG size",  "CHR size",  "Mirroring",    "Battery",     "Trainer",
    "PRG RAM", "PRG NVRAM", "CHR RAM",   "CHR NVRAM", "Timing",       "Console type", "VS hardware",
    "VS PPU",  "Misc ROMs", "Expansion",
};

// The fields each layout has, beside iNES, which has them all.
bool FormatHasField(ImageFormat format, CheckedField field) {
  if (format == FormatInes) return true;
  if (format == FormatFfe) return field == CheckedTrainer;
  return field == CheckedPrgSize || field == CheckedChrSize || field == CheckedMirroring || field == CheckedBattery ||
         field == CheckedTrainer;
}

// The smallest shift s with 64 << s at least `bytes`; 0 for none.
uint8_t RamShift(int32_t bytes) {
  // Shift 0 is kept for "no RAM", so the search starts at 1: any size from 1 to 128 bytes gives 1,
  // and 8192 gives 7 (64 << 7). It stops at 15, the most a nibble holds.
  if (bytes <= 0) return 0;
  uint8_t shift = 1;
  while (shift < 15 && (int64_t{64} << shift) < bytes) ++shift;
  return shift;
}

// A size that EncodeNes2RomBytes refuses leaves both parts 0, whatever it had stored in them.
void PutRomSize(int64_t bytes, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble) {
  if (!EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble)) sizeByte = nibble = 0;
}

const char* NameOfValue(CheckedField field, int64_t value) {
  switch (field) {
    case CheckedBattery:
    case CheckedTrainer: return value ? "yes" : "no";
    default: {
      // DefinitionName returns nullptr for a field without named values, and a std::string must
      // not be built from that.
      const char* name = DefinitionName(field, value);
      return name ? name : "";
    }
  }
}

}  // namespace

const char* FieldName(CheckedField field) { return FieldNames[field]; }

const char* DefinitionName(CheckedField field, int64_t value) {
  switch (field) {
    case CheckedMirroring: return MirroringName(value);
    case CheckedConsoleType: return ConsoleTypeName(value);
    case CheckedTiming: return TimingName(value);
    case CheckedVsHardware: return VsHardwareName(value);
    case CheckedVsPpu: return VsPpuName(value);
    case CheckedExpansion: return ExpansionDeviceName(value);
    default: return nullptr;
  }
}

// Battery 1 gives "1 yes"; a mapper has no name, so 4 gives just "4" with no trailing space.
std::string FieldValueText(CheckedField field, int64_t value) {
  const std::string name = NameOfValue(field, value);
  return std::to_string(value) + (name.empty() ? "" : " " + name);
}

FieldValues HeaderValues(const ImageInfo& info) {
  FieldValues values{};
  const RomSizes rom = RomSizesOf(info);
  values[CheckedMapper] = info.Mapper;
  values[CheckedPrgSize] = rom.Prg;
  values[CheckedChrSize] = rom.Chr;
  // Four-screen is bit 3 and the mirroring direction bit 0, as in header byte 6: four-screen with
  // bit 0 set gives 9. EntryValues takes MirroringBits as it is, so both must use this layout.
  values[CheckedMirroring] = (info.FourScreen ? 0x08 : 0) | (info.Mirroring & 0x01);
  values[CheckedBattery] = info.Battery;
  values[CheckedTrainer] = info.Trainer;
  // The remaining fields exist only in an NES 2.0 header. For iNES 1.0 they stay 0 and are still
  // compared, so an entry with 8192 bytes of PRG RAM shows as 0 against 8192.
  if (info.Format != FormatInes || info.Generation != InesNes2) return values;
  const Nes2Fields& nes2 = info.Nes2Info;
  values[CheckedSubmapper] = nes2.Submapper;
  values[CheckedPrgRam] = nes2.PrgRamBytes;
  values[CheckedPrgNvram] = nes2.PrgNvramBytes;
  values[CheckedChrRam] = nes2.ChrRamBytes;
  values[CheckedChrNvram] = nes2.ChrNvramBytes;
  values[CheckedTiming] = nes2.Timing;
  // An extended console has its real type in the low nibble of the detail byte; for a VS System
  // the same byte holds hardware and PPU instead.
  values[CheckedConsoleType] = nes2.ConsoleType == ConsoleExtended ? (nes2.ConsoleDetail & 0x0F) : nes2.ConsoleType;
  if (nes2.ConsoleType == ConsoleVsSystem) {
    values[CheckedVsHardware] = nes2.ConsoleDetail >> 4;
    values[CheckedVsPpu] = nes2.ConsoleDetail & 0x0F;
  }
  values[CheckedMiscRoms] = nes2.MiscRoms;
  values[CheckedExpansion] = nes2.ExpansionDevice;
  return values;
}

FieldValues EntryValues(const DatabaseEntry& entry) {
  FieldValues values{};
  values[CheckedMapper] = entry.Mapper;
  values[CheckedSubmapper] = entry.Submapper;
  values[CheckedPrgSize] = entry.PrgRomBytes;
  values[CheckedChrSize] = entry.ChrRomBytes;
  values[CheckedMirroring] = entry.MirroringBits;
  values[CheckedBattery] = entry.Battery;
  values[CheckedTrainer] = entry.Trainer;
  values[CheckedPrgRam] = entry.PrgRamBytes;
  values[CheckedPrgNvram] = entry.PrgNvramBytes;
  values[CheckedChrRam] = entry.ChrRamBytes;
  values[CheckedChrNvram] = entry.ChrNvramBytes;
  values[CheckedTiming] = entry.Timing;
  values[CheckedConsoleType] = entry.ConsoleType;
  // Filled under the same condition as in HeaderValues, so these two stay 0 on both sides when
  // neither is a VS System.
  if (entry.ConsoleType == ConsoleVsSystem) {
    values[CheckedVsHardware] = entry.VsHardware;
    values[CheckedVsPpu] = entry.VsPpu;
  }
  values[CheckedMiscRoms] = entry.MiscRoms;
  values[CheckedExpansion] = entry.ExpansionDevice;
  return values;
}

// Differences come in enum order; an empty result means that every field the format has agrees.
std::vector<FieldDifference> CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry) {
  const FieldValues header = HeaderValues(info);
  const FieldValues database = EntryValues(entry);
  std::vector<FieldDifference> differences;
  for (int i = 0; i < CheckedCount; ++i) {
    const CheckedField field = static_cast<CheckedField>(i);
    if (FormatHasField(info.Format, field) && header[i] != database[i])
      differences.push_back({field, header[i], database[i]});
  }
  return differences;
}

std::array<uint8_t, 16> Nes2HeaderOf(const DatabaseEntry& entry) {
  std::array<uint8_t, 16> header{};
  for (int i = 0; i < 4; ++i) header[i] = InesSignature[i];
  uint8_t prgNibble = 0;
  uint8_t chrNibble = 0;
  PutRomSize(entry.PrgRomBytes, PrgPageSize, header[4], prgNibble);
  PutRomSize(entry.ChrRomBytes, ChrPageSize, header[5], chrNibble);
  header[9] = static_cast<uint8_t>(chrNibble << 4 | prgNibble);
  // The mapper's 12 bits are spread over three bytes: 268 (0x10C) puts C in the high nibble here,
  // 0 in that of byte 7 and 1 in the low nibble of byte 8.
  header[6] = static_cast<uint8_t>((entry.Mapper & 0x0F) << 4 | (entry.MirroringBits & 0x09) |
                                   (entry.Trainer ? 0x04 : 0) | (entry.Battery ? 0x02 : 0));
  // The two console bits cannot hold types past ConsoleExtended, so those all get that marker here
  // and their own number in byte 13.
  const uint8_t consoleBits = entry.ConsoleType < ConsoleExtended ? entry.ConsoleType : ConsoleExtended;
  header[7] = static_cast<uint8_t>((entry.Mapper & 0xF0) | Nes2Marker | consoleBits);
  header[8] = static_cast<uint8_t>(entry.Submapper << 4 | (entry.Mapper >> 8 & 0x0F));
  // NVRAM takes the high nibble and RAM the low one: 8192 bytes of PRG RAM without NVRAM give
  // 0x07.
  header[10] = static_cast<uint8_t>(RamShift(entry.PrgNvramBytes) << 4 | RamShift(entry.PrgRamBytes));
  header[11] = static_cast<uint8_t>(RamShift(entry.ChrNvramBytes) << 4 | RamShift(entry.ChrRamBytes));
  header[12] = entry.Timing & 0x03;
  if (entry.ConsoleType == ConsoleVsSystem) header[13] = static_cast<uint8_t>(entry.VsHardware << 4 | entry.VsPpu);
  if (entry.ConsoleType >= ConsoleExtended) header[13] = entry.ConsoleType & 0x0F;
  header[14] = entry.MiscRoms & 0x03;
  header[15] = entry.ExpansionDevice & 0x3F;
  return header;
}

}  // namespace cartola
