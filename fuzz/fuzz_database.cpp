// The NES 2.0 database reader and the lookup over arbitrary text: the parse
// ends (malformed text is refused with a line number), every entry it keeps
// is found again by its own checksums, and the header built from an entry
// decodes back to the entry's values. A second part is an image's ROM,
// looked up; nothing is ever written.
#include <array>
#include <cstring>

#include "database/database_header.h"
#include "database/nes_database.h"
#include "database/rom_checksums.h"
#include "fuzz_support.h"
#include "image/nes2.h"

using namespace cartola;

namespace {

void CheckEntryFoundAgain(const Database& database, const DatabaseEntry& entry) {
  const DatabaseEntry* found = FindEntry(database, entry.RomCrc, entry.RomBytes, entry.RomSha);
  FuzzCheck(found != nullptr, "an entry is not found by its own checksums");
  FuzzCheck(found->RomCrc == entry.RomCrc && found->RomBytes == entry.RomBytes, "lookup gave another key");
}

// The iNES 1.0 form, where the entry fits it, says its mapper, sizes and
// battery, and the trainer bit as asked.
void CheckInesOneFormOfEntry(const DatabaseEntry& entry) {
  std::array<uint8_t, 16> header{};
  if (!InesOneHeaderOf(entry, true, header)) return;
  FuzzCheck((header[7] & 0x0C) == 0 && header[4] * int64_t{16384} == entry.PrgRomBytes &&
                header[5] * int64_t{8192} == entry.ChrRomBytes,
            "iNES 1.0 form: marker or sizes wrong");
  FuzzCheck(((header[7] & 0xF0) | header[6] >> 4) == entry.Mapper, "iNES 1.0 form: mapper lost");
  FuzzCheck((header[6] & 0x04) != 0 && ((header[6] & 0x02) != 0) == entry.Battery,
            "iNES 1.0 form: trainer or battery lost");
}

void CheckHeaderOfEntry(const DatabaseEntry& entry) {
  // The trainer bit is the file's, as the caller says it.
  const auto untrained = Nes2HeaderOf(entry, false);
  FuzzCheck((untrained[6] & 0x04) == 0, "a trainer bit not asked for");
  const auto header = Nes2HeaderOf(entry, true);
  FuzzCheck(std::memcmp(header.data(), "NES\x1a", 4) == 0, "header without its signature");
  FuzzCheck((header[7] & 0x0C) == Nes2Marker, "header without the NES 2.0 marker");
  const Nes2Fields fields = DecodeNes2(header.data());
  FuzzCheck(fields.Mapper == entry.Mapper && fields.Submapper == entry.Submapper, "mapper lost in the header");
  FuzzCheck(fields.Timing == entry.Timing && fields.ExpansionDevice == entry.ExpansionDevice &&
                fields.MiscRoms == entry.MiscRoms,
            "timing, expansion or misc ROMs lost in the header");
  FuzzCheck((header[6] & 0x04) != 0 && ((header[6] & 0x02) != 0) == entry.Battery,
            "trainer or battery lost in the header");
  // Sizes the header can say come back exactly.
  uint8_t sizeByte = 0, nibble = 0;
  if (EncodeNes2RomBytes(entry.PrgRomBytes, 16384, sizeByte, nibble))
    FuzzCheck(fields.PrgRomBytes == entry.PrgRomBytes, "PRG size lost in the header");
  if (EncodeNes2RomBytes(entry.ChrRomBytes, 8192, sizeByte, nibble))
    FuzzCheck(fields.ChrRomBytes == entry.ChrRomBytes, "CHR size lost in the header");
  FuzzCheck(fields.PrgRamBytes >= entry.PrgRamBytes && fields.ChrNvramBytes >= entry.ChrNvramBytes,
            "a RAM size rounded down");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<FuzzBytes> parts = SplitParts(data, size, 2);
  std::string text = parts[0];
  Database database;
  const std::string fault = ParseDatabase(text, database);
  if (!fault.empty()) {
    FuzzCheck(fault.compare(0, 5, "line ") == 0, "a refusal without its line");
    FuzzCheck(database.Entries.empty(), "a refused database keeps entries");
    return 0;
  }
  FuzzCheck(database.Next.size() == database.Entries.size(), "index out of step with the entries");
  for (const DatabaseEntry& entry : database.Entries) {
    CheckEntryFoundAgain(database, entry);
    CheckHeaderOfEntry(entry);
    CheckInesOneFormOfEntry(entry);
  }
  if (parts.size() > 1) {
    const FuzzBytes rom = PaddedPart(parts[1]);
    const RomSums sums = SumsOf(reinterpret_cast<const uint8_t*>(rom.data()), rom.size());
    const DatabaseEntry* found = FindEntry(database, sums.Crc, sums.Bytes, sums.Sha);
    if (found) FuzzCheck(found->RomCrc == sums.Crc && found->RomBytes == sums.Bytes, "a lookup gave another ROM");
  }
  return 0;
}
