/*
 * Puts a ROM image's record and a database entry on common ground, so that a header field can be
 * compared and printed the same way whichever side it comes from. Each compared field has a pair
 * of small readers, one per side, both returning a 64-bit number; the HeaderFields table ties the
 * pair to the field's labels and keys. Where the two sides store a value differently, the readers
 * do the converting, so a caller can compare plain numbers. HeaderValueText then turns such a
 * number into text, with a name where there is one.
 */
#include "image/header_fields.h"

#include "image/ines_layout.h"
#include "image/nes2_names.h"

namespace cartola {

namespace {

// The record's readers share one signature so that the table can hold them as OfRecord; each
// widens its member to 64 bits.
int64_t RecordMapper(const ImageInfo& i) { return i.Mapper; }
int64_t RecordSubmapper(const ImageInfo& i) { return i.Nes2Info.Submapper; }
// PRG and CHR sizes come from RomSizesOf, not straight from a member, so both readers follow its
// reckoning.
int64_t RecordPrg(const ImageInfo& i) { return RomSizesOf(i).Prg; }
int64_t RecordChr(const ImageInfo& i) { return RomSizesOf(i).Chr; }
// Two members become one number: bit 3 for four-screen, bit 0 for the mirroring. Four-screen with
// mirroring 1 gives 9, without it 1. Higher bits of the mirroring member are masked off.
int64_t RecordMirroring(const ImageInfo& i) { return (i.FourScreen ? 0x08 : 0) | (i.Mirroring & 0x01); }
int64_t RecordBattery(const ImageInfo& i) { return i.Battery; }
int64_t RecordTrainer(const ImageInfo& i) { return i.Trainer; }
int64_t RecordPrgRam(const ImageInfo& i) { return i.Nes2Info.PrgRamBytes; }
int64_t RecordPrgNvram(const ImageInfo& i) { return i.Nes2Info.PrgNvramBytes; }
int64_t RecordChrRam(const ImageInfo& i) { return i.Nes2Info.ChrRamBytes; }
int64_t RecordChrNvram(const ImageInfo& i) { return i.Nes2Info.ChrNvramBytes; }
int64_t RecordTiming(const ImageInfo& i) { return i.Nes2Info.Timing; }
// An extended console is compared by its extended type (byte 13's low nibble).
int64_t RecordConsole(const ImageInfo& i) {
  const Nes2Fields& n = i.Nes2Info;
  // The extended type takes the place of the console type itself, so one number covers both and
  // can be set against the entry's single ConsoleType.
  return n.ConsoleType == ConsoleExtended ? (n.ConsoleDetail & 0x0F) : n.ConsoleType;
}
int64_t RecordVsHardware(const ImageInfo& i) {
  // The high nibble, and the PPU below the low one: a detail byte of 0x21 gives hardware 2 and PPU
  // 1. For other consoles both are 0, since the same byte then means something else.
  return i.Nes2Info.ConsoleType == ConsoleVsSystem ? i.Nes2Info.ConsoleDetail >> 4 : 0;
}
int64_t RecordVsPpu(const ImageInfo& i) {
  return i.Nes2Info.ConsoleType == ConsoleVsSystem ? i.Nes2Info.ConsoleDetail & 0x0F : 0;
}
int64_t RecordMiscRoms(const ImageInfo& i) { return i.Nes2Info.MiscRoms; }
int64_t RecordExpansion(const ImageInfo& i) { return i.Nes2Info.ExpansionDevice; }

// The entry's readers, in the same order as the record's; a pair must return the same unit and
// coding, or equal headers would be listed as different.
int64_t EntryMapper(const DatabaseEntry& e) { return e.Mapper; }
int64_t EntrySubmapper(const DatabaseEntry& e) { return e.Submapper; }
int64_t EntryPrg(const DatabaseEntry& e) { return e.PrgRomBytes; }
int64_t EntryChr(const DatabaseEntry& e) { return e.ChrRomBytes; }
int64_t EntryMirroring(const DatabaseEntry& e) { return e.MirroringBits; }
int64_t EntryBattery(const DatabaseEntry& e) { return e.Battery; }
int64_t EntryTrainer(const DatabaseEntry& e) { return e.Trainer; }
int64_t EntryPrgRam(const DatabaseEntry& e) { return e.PrgRamBytes; }
int64_t EntryPrgNvram(const DatabaseEntry& e) { return e.PrgNvramBytes; }
int64_t EntryChrRam(const DatabaseEntry& e) { return e.ChrRamBytes; }
int64_t EntryChrNvram(const DatabaseEntry& e) { return e.ChrNvramBytes; }
int64_t EntryTiming(const DatabaseEntry& e) { return e.Timing; }
int64_t EntryConsole(const DatabaseEntry& e) { return e.ConsoleType; }
// The same condition as on the record's side, so two consoles that are not VS Systems compare
// equal here whatever the entry's VS members hold.
int64_t EntryVsHardware(const DatabaseEntry& e) { return e.ConsoleType == ConsoleVsSystem ? e.VsHardware : 0; }
int64_t EntryVsPpu(const DatabaseEntry& e) { return e.ConsoleType == ConsoleVsSystem ? e.VsPpu : 0; }
int64_t EntryMiscRoms(const DatabaseEntry& e) { return e.MiscRoms; }
int64_t EntryExpansion(const DatabaseEntry& e) { return e.ExpansionDevice; }

// Never returns nullptr, because HeaderValueText builds a std::string from the result; a value
// without a name gives an empty string.
const char* NameOfValue(HeaderField field, int64_t value) {
  switch (field) {
    case FieldBattery:
    // Any nonzero value counts as yes.
    case FieldTrainer: return value ? "yes" : "no";
    default: {
      const char* name = DefinitionName(field, value);
      return name ? name : "";
    }
  }
}

}  // namespace

// Rows must stand in the order of the enumeration, since HeaderFieldOf indexes by it and does not
// look at the Field column. A forgotten row would still compile, leaving a zeroed one at the end.
// Rows without a database attribute have no readers either, so test IsCompared before calling
// OfRecord or OfEntry. The four-screen row has none because RecordMirroring already carries that
// bit.
const HeaderFieldRow HeaderFields[FieldCount] = {
    {FieldTitle, "Title", "Image title", "title", nullptr, true, nullptr, nullptr},
    {FieldMapper, "Mapper", "Bank mode", "mapper", "pcb mapper", true, RecordMapper, EntryMapper},
    {FieldSubmapper, "Submapper", "Submapper", "submapper", "pcb submapper", false, RecordSubmapper, EntrySubmapper},
    {FieldPrgRom, "PRG size", "Program size", "prg_rom_bytes", "prgrom size", true, RecordPrg, EntryPrg},
    {FieldChrRom, "CHR size", "Character size", "chr_rom_bytes", "chrrom size", true, RecordChr, EntryChr},
    {FieldMirroring, "Mirroring", "Mirroring", "mirroring", "pcb mirroring", true, RecordMirroring, EntryMirroring},
    {FieldFourScreen, "Four-screen", "Four-screen VRAM", "four_screen", nullptr, true, nullptr, nullptr},
    {FieldBattery, "Battery", "Battery backup", "battery", "pcb battery", true, RecordBattery, EntryBattery},
    {FieldTrainer, "Trainer", "Trainer", "trainer", "trainer size", true, RecordTrainer, EntryTrainer},
    {FieldPrgRam, "PRG RAM", "PRG RAM", "prg_ram_bytes", "prgram size", false, RecordPrgRam, EntryPrgRam},
    {FieldPrgNvram, "PRG NVRAM", "PRG NVRAM", "prg_nvram_bytes", "prgnvram size", false, RecordPrgNvram, EntryPrgNvram},
    {FieldChrRam, "CHR RAM", "CHR RAM", "chr_ram_bytes", "chrram size", false, RecordChrRam, EntryChrRam},
    {FieldChrNvram, "CHR NVRAM", "CHR NVRAM", "chr_nvram_bytes", "chrnvram size", false, RecordChrNvram, EntryChrNvram},
    {FieldTiming, "Timing", "Timing", "timing", "console region", false, RecordTiming, EntryTiming},
    {FieldConsoleType, "Console type", "Console type", "console_type", "console type", false, RecordConsole,
     EntryConsole},
    {FieldVsHardware, "VS hardware", "VS hardware", "vs_hardware", "vs hardware", false, RecordVsHardware,
     EntryVsHardware},
    {FieldVsPpu, "VS PPU", "VS PPU type", "vs_ppu", "vs ppu", false, RecordVsPpu, EntryVsPpu},
    {FieldExtendedConsole, "Extended type", "Extended type", "extended_console_type", nullptr, false, nullptr, nullptr},
    {FieldMiscRoms, "Misc ROMs", nullptr, "misc_roms", "miscrom number", false, RecordMiscRoms, EntryMiscRoms},
    {FieldExpansionDevice, "Expansion", "Expansion", "expansion_device", "expansion type", false, RecordExpansion,
     EntryExpansion},
};

const char* DefinitionName(HeaderField field, int64_t value) {
  switch (field) {
    case FieldMirroring: return MirroringName(value);
    case FieldConsoleType: return ConsoleTypeName(value);
    case FieldTiming: return TimingName(value);
    case FieldVsHardware: return VsHardwareName(value);
    case FieldVsPpu: return VsPpuName(value);
    case FieldExpansionDevice: return ExpansionDeviceName(value);
    // Mapper numbers, sizes and the like have no names here, and neither do battery and trainer,
    // whose yes or no is added by NameOfValue.
    default: return nullptr;
  }
}

// A battery value of 1 gives "1 yes" and 0 gives "0 no"; a PRG size of 32768 has no name and gives
// "32768", with no trailing space.
std::string HeaderValueText(HeaderField field, int64_t value) {
  const std::string name = NameOfValue(field, value);
  return std::to_string(value) + (name.empty() ? "" : " " + name);
}

}  // namespace cartola
