#include "image/database_header.h"

#include "image/ines_layout.h"
#include "image/layouts.h"

namespace cartola {

namespace {

// What the record's header says of a field: a field only NES 2.0 says is 0
// where the header has no place for it.
int64_t RecordValue(const ImageInfo& info, const HeaderFieldRow& row) {
  if (!row.InesOneStates && !HoldsField(info, row.Place)) return 0;
  return row.OfRecord(info);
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

}  // namespace

std::vector<FieldDifference> CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry) {
  std::vector<FieldDifference> differences;
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  if (!module) return differences;
  for (const HeaderFieldRow& row : HeaderFields) {
    if (!module->States(info, row.Field)) continue;
    const int64_t header = RecordValue(info, row);
    const int64_t database = row.OfEntry(entry);
    if (header != database) differences.push_back({row.Field, header, database});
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
