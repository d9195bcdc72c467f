#include "image/database_header.h"

#include "image/ines_layout.h"
#include "image/layouts.h"

namespace cartola {

namespace {

constexpr const char* FieldNames[FieldCount] = {
    "Mapper",  "Submapper", "PRG size",  "CHR size",  "Mirroring",    "Battery",     "Trainer",
    "PRG RAM", "PRG NVRAM", "CHR RAM",   "CHR NVRAM", "Timing",       "Console type", "VS hardware",
    "VS PPU",  "Misc ROMs", "Expansion",
};

// The fields each layout has, beside iNES, which has them all.
bool FormatHasField(ImageFormat format, HeaderField field) {
  if (format == FormatInes) return true;
  if (format == FormatFfe) return field == FieldTrainer;
  return field == FieldPrgSize || field == FieldChrSize || field == FieldMirroring || field == FieldBattery ||
         field == FieldTrainer;
}

// The smallest shift s with 64 << s at least `bytes`; 0 for none.
uint8_t RamShift(int32_t bytes) {
  if (bytes <= 0) return 0;
  uint8_t shift = 1;
  while (shift < 15 && (int64_t{64} << shift) < bytes) ++shift;
  return shift;
}

void PutRomSize(int64_t bytes, int32_t pageSize, uint8_t& sizeByte, uint8_t& nibble) {
  if (!EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble)) sizeByte = nibble = 0;
}

const char* NameOfValue(HeaderField field, int64_t value) {
  switch (field) {
    case FieldMirroring:
      return value == 0 ? "horizontal" : value == 1 ? "vertical" : value == 8 ? "four-screen" : "mapper's own";
    case FieldBattery:
    case FieldTrainer: return value ? "yes" : "no";
    case FieldTiming: return value == 0 ? "NTSC" : value == 1 ? "PAL" : value == 2 ? "multiple" : "Dendy";
    case FieldConsoleType:
      return value == 0 ? "NES" : value == 1 ? "Vs. System" : value == 2 ? "PlayChoice-10" : "extended";
    default: return "";
  }
}

}  // namespace

const char* FieldName(HeaderField field) { return FieldNames[field]; }

std::string FieldValueText(HeaderField field, int64_t value) {
  const std::string name = NameOfValue(field, value);
  return std::to_string(value) + (name.empty() ? "" : " " + name);
}

FieldValues HeaderValues(const ImageInfo& info) {
  FieldValues values{};
  const RomSizes rom = RomSizesOf(info);
  values[FieldMapper] = info.Mapper;
  values[FieldPrgSize] = rom.Prg;
  values[FieldChrSize] = rom.Chr;
  values[FieldMirroring] = (info.FourScreen ? 0x08 : 0) | (info.Mirroring & 0x01);
  values[FieldBattery] = info.Battery;
  values[FieldTrainer] = info.Trainer;
  if (info.Format != FormatInes || info.Generation != InesNes2) return values;
  const Nes2Fields& nes2 = info.Nes2Info;
  values[FieldSubmapper] = nes2.Submapper;
  values[FieldPrgRam] = nes2.PrgRamBytes;
  values[FieldPrgNvram] = nes2.PrgNvramBytes;
  values[FieldChrRam] = nes2.ChrRamBytes;
  values[FieldChrNvram] = nes2.ChrNvramBytes;
  values[FieldTiming] = nes2.Timing;
  values[FieldConsoleType] = nes2.ConsoleType == ConsoleExtended ? (nes2.ConsoleDetail & 0x0F) : nes2.ConsoleType;
  if (nes2.ConsoleType == ConsoleVsSystem) {
    values[FieldVsHardware] = nes2.ConsoleDetail >> 4;
    values[FieldVsPpu] = nes2.ConsoleDetail & 0x0F;
  }
  values[FieldMiscRoms] = nes2.MiscRoms;
  values[FieldExpansion] = nes2.ExpansionDevice;
  return values;
}

FieldValues EntryValues(const DatabaseEntry& entry) {
  FieldValues values{};
  values[FieldMapper] = entry.Mapper;
  values[FieldSubmapper] = entry.Submapper;
  values[FieldPrgSize] = entry.PrgRomBytes;
  values[FieldChrSize] = entry.ChrRomBytes;
  values[FieldMirroring] = entry.MirroringBits;
  values[FieldBattery] = entry.Battery;
  values[FieldTrainer] = entry.Trainer;
  values[FieldPrgRam] = entry.PrgRamBytes;
  values[FieldPrgNvram] = entry.PrgNvramBytes;
  values[FieldChrRam] = entry.ChrRamBytes;
  values[FieldChrNvram] = entry.ChrNvramBytes;
  values[FieldTiming] = entry.Timing;
  values[FieldConsoleType] = entry.ConsoleType;
  if (entry.ConsoleType == ConsoleVsSystem) {
    values[FieldVsHardware] = entry.VsHardware;
    values[FieldVsPpu] = entry.VsPpu;
  }
  values[FieldMiscRoms] = entry.MiscRoms;
  values[FieldExpansion] = entry.ExpansionDevice;
  return values;
}

std::vector<FieldDifference> CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry) {
  const FieldValues header = HeaderValues(info);
  const FieldValues database = EntryValues(entry);
  std::vector<FieldDifference> differences;
  for (int i = 0; i < FieldCount; ++i) {
    const HeaderField field = static_cast<HeaderField>(i);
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
  header[6] = static_cast<uint8_t>((entry.Mapper & 0x0F) << 4 | (entry.MirroringBits & 0x09) |
                                   (entry.Trainer ? 0x04 : 0) | (entry.Battery ? 0x02 : 0));
  const uint8_t consoleBits = entry.ConsoleType < ConsoleExtended ? entry.ConsoleType : ConsoleExtended;
  header[7] = static_cast<uint8_t>((entry.Mapper & 0xF0) | Nes2Marker | consoleBits);
  header[8] = static_cast<uint8_t>(entry.Submapper << 4 | (entry.Mapper >> 8 & 0x0F));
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
