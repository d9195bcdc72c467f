// The editor's rows below the information table: the header format of an
// iNES 1.0 image and the fields of an NES 2.0 header.
#include <algorithm>
#include <cstring>

#include "image/header_fields.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "tools/edit/edit_steps.h"

namespace cartola {

namespace {

constexpr int32_t ClassicRamUnit = 8192;  // iNES 1.0 byte 8 counts 8 KB units
constexpr uint8_t LargestSubmapper = 15;
constexpr uint8_t LargestTiming = 3;
constexpr uint8_t LargestExpansion = 0x3F;
constexpr uint8_t LargestNibble = 15;

// `value` stepped by `direction`, kept within 0 to `largest`.
uint8_t Stepped(int value, int direction, int largest) {
  return static_cast<uint8_t>(std::clamp(value + direction, 0, largest));
}

void StepRam(int32_t& bytes, int direction) {
  bytes = RamBytesOfShift(Stepped(RamShiftOf(bytes), direction, LargestRamShift));
}

// A nibble of the console detail byte (`shift` 0 low, 4 high).
void StepDetailNibble(uint8_t& detail, int shift, int direction) {
  const uint8_t nibble = Stepped((detail >> shift) & 0x0F, direction, LargestNibble);
  detail = static_cast<uint8_t>((detail & ~(0x0F << shift)) | (nibble << shift));
}

// Byte 13 tells a VS System's PPU and hardware, or an extended console's
// type: what was set there for one type says nothing of another. A new
// console type starts from byte 13 as the header the writer starts from
// holds it, so that a detail set for a type left is not written.
void SetConsoleType(ImageInfo& image, uint8_t type) {
  Nes2Fields& fields = image.Nes2Info;
  if (type == fields.ConsoleType) return;
  fields.ConsoleType = type;
  fields.ConsoleDetail = image.LoadedHeader[13];
}

std::string RamText(int32_t bytes) { return bytes == 0 ? "(none)" : std::to_string(bytes) + " bytes"; }

const char* TimingName(uint8_t timing) {
  static const char* const names[] = {"NTSC", "PAL", "Multiple-region", "Dendy"};
  return names[timing & 0x03];
}

const char* ConsoleName(uint8_t console) {
  static const char* const names[] = {"NES", "Vs. System", "PlayChoice-10", "Extended"};
  return names[console & 0x03];
}

std::string ExpansionText(uint8_t device) {
  if (device == 0) return "0 (unspecified)";
  if (device == 1) return "1 Standard pads";
  return std::to_string(device);
}

}  // namespace

namespace {

// iNES 1.0's implied facts stated in bytes 10 to 12, which it leaves unused
// (byte 10 is no size there): a battery backs byte 8's PRG RAM, 8 KB units
// with 0 meaning 8 KB, as NVRAM; without one byte 8 is PRG RAM where set;
// no CHR ROM means 8 KB of CHR RAM; byte 9 bit 0 is the timing (PAL).
void StateImpliedFacts(uint8_t* header, const ImageInfo& image) {
  const uint8_t ramUnits = header[8];
  const uint8_t pal = header[9] & 0x01;
  std::fill(header + 10, header + InesHeaderSize, 0);
  if (image.Battery)
    header[10] = static_cast<uint8_t>(RamShiftOf(std::max<int32_t>(ramUnits, 1) * ClassicRamUnit) << 4);
  else if (ramUnits != 0)
    header[10] = RamShiftOf(ramUnits * ClassicRamUnit);
  if (image.ChrPages == 0) header[11] = RamShiftOf(ClassicRamUnit);
  header[12] = pal;
}

// Bytes 8 and 9 in NES 2.0 terms: the mapper's high bits (submapper 0) and
// the ROM sizes' high bits, with bytes 4 and 5.
void RestateSizesAndMapper(uint8_t* header, const ImageInfo& image) {
  uint8_t prgNibble = 0;
  uint8_t chrNibble = 0;
  EncodeNes2RomSize(image.PrgPages, PrgPageSize, header[4], prgNibble);
  EncodeNes2RomSize(image.ChrPages, ChrPageSize, header[5], chrNibble);
  header[8] = static_cast<uint8_t>((image.Mapper >> 8) & 0x0F);
  header[9] = static_cast<uint8_t>((chrNibble << 4) | prgNibble);
}

}  // namespace

bool BothConsoleBitsSet(const ImageInfo& image) {
  return image.Generation == InesOne && (image.LoadedHeader[7] & 0x03) == 0x03;
}

// The record then reads as if loaded with the restated header, which the
// writer starts from. A file that does not hold the ROM its header declares
// stays as it is: an NES 2.0 header there would be read as iNES 1.0 again.
// Byte 7's VS UniSystem and PlayChoice-10 bits are console types 1 and 2 as
// they stand; both set say no one console type, and the switch waits until
// one is cleared.
void SwitchToNes2(ImageInfo& image) {
  if (!OffersItem(image, ItemHeaderFormat) || !FileHasRoom(image) || BothConsoleBitsSet(image)) return;
  uint8_t header[InesHeaderSize];
  std::memcpy(header, image.LoadedHeader, InesHeaderSize);
  if (image.Generation == InesArchaic) std::fill(header + 7, header + InesHeaderSize, 0);
  StateImpliedFacts(header, image);
  RestateSizesAndMapper(header, image);
  header[7] = static_cast<uint8_t>((header[7] & ~0x0C) | Nes2Marker);
  std::memcpy(image.LoadedHeader, header, InesHeaderSize);
  image.Generation = InesNes2;
  image.Nes2Info = DecodeNes2(header);
}

void StepNes2Field(ImageInfo& image, int item, int direction) {
  Nes2Fields& fields = image.Nes2Info;
  switch (item) {
    case ItemSubmapper: fields.Submapper = Stepped(fields.Submapper, direction, LargestSubmapper); break;
    case ItemTiming: fields.Timing = Stepped(fields.Timing, direction, LargestTiming); break;
    case ItemPrgRam: StepRam(fields.PrgRamBytes, direction); break;
    case ItemPrgNvram: StepRam(fields.PrgNvramBytes, direction); break;
    case ItemChrRam: StepRam(fields.ChrRamBytes, direction); break;
    case ItemChrNvram: StepRam(fields.ChrNvramBytes, direction); break;
    case ItemConsoleType: SetConsoleType(image, Stepped(fields.ConsoleType, direction, ConsoleExtended)); break;
    case ItemExpansion: fields.ExpansionDevice = Stepped(fields.ExpansionDevice, direction, LargestExpansion); break;
    case ItemVsPpu:
    case ItemExtendedConsole: StepDetailNibble(fields.ConsoleDetail, 0, direction); break;
    case ItemVsHardware: StepDetailNibble(fields.ConsoleDetail, 4, direction); break;
    default: break;
  }
}

namespace {

const char* ScreenLabel(HeaderField field) { return HeaderFieldOf(field).ScreenLabel; }

}  // namespace

FieldRowText FieldRowTextOf(const ImageInfo& image, int item) {
  const Nes2Fields& fields = image.Nes2Info;
  switch (item) {
    case ItemHeaderFormat: return {"Header format", HoldsField(image, FieldSubmapper) ? "NES 2.0" : "iNES 1.0"};
    case ItemSubmapper: return {ScreenLabel(FieldSubmapper), std::to_string(fields.Submapper)};
    case ItemTiming: return {ScreenLabel(FieldTiming), TimingName(fields.Timing)};
    case ItemPrgRam: return {ScreenLabel(FieldPrgRam), RamText(fields.PrgRamBytes)};
    case ItemPrgNvram: return {ScreenLabel(FieldPrgNvram), RamText(fields.PrgNvramBytes)};
    case ItemChrRam: return {ScreenLabel(FieldChrRam), RamText(fields.ChrRamBytes)};
    case ItemChrNvram: return {ScreenLabel(FieldChrNvram), RamText(fields.ChrNvramBytes)};
    case ItemConsoleType: return {ScreenLabel(FieldConsoleType), ConsoleName(fields.ConsoleType)};
    case ItemExpansion: return {ScreenLabel(FieldExpansionDevice), ExpansionText(fields.ExpansionDevice)};
    case ItemVsPpu: return {ScreenLabel(FieldVsPpu), std::to_string(fields.ConsoleDetail & 0x0F)};
    case ItemVsHardware: return {ScreenLabel(FieldVsHardware), std::to_string(fields.ConsoleDetail >> 4)};
    case ItemExtendedConsole: return {ScreenLabel(FieldExtendedConsole), std::to_string(fields.ConsoleDetail & 0x0F)};
    default: return {"", ""};
  }
}

}  // namespace cartola
