// An image's header against its NES 2.0 database entry: the fields compared
// one by one, and the NES 2.0 header the entry describes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_info.h"
#include "image/nes_database.h"

namespace cartola {

// The fields a database entry is compared in (the VS PPU and hardware apart,
// as the entry holds them; ImageField is what a header holds, by format).
enum CheckedField : uint8_t {
  CheckedMapper,
  CheckedSubmapper,
  CheckedPrgSize,
  CheckedChrSize,
  CheckedMirroring,
  CheckedBattery,
  CheckedTrainer,
  CheckedPrgRam,
  CheckedPrgNvram,
  CheckedChrRam,
  CheckedChrNvram,
  CheckedTiming,
  CheckedConsoleType,
  CheckedVsHardware,
  CheckedVsPpu,
  CheckedMiscRoms,
  CheckedExpansion,
  CheckedCount,
};

using FieldValues = std::array<int64_t, CheckedCount>;

struct FieldDifference {
  CheckedField Field;
  int64_t Header = 0;
  int64_t Database = 0;
};

// "PRG size", "VS PPU", ... as the screens and reports name them.
const char* FieldName(CheckedField field);
// The name the NES 2.0 definition gives the value, for the fields whose
// values it names (mirroring, console type, timing, VS hardware and PPU,
// expansion device); nullptr for the others.
const char* DefinitionName(CheckedField field, int64_t value);
// The value as a number (sizes in bytes), a name after it where one helps:
// "1 vertical".
std::string FieldValueText(CheckedField field, int64_t value);

// What the image's header says: an iNES header all its fields (those an
// iNES 1.0 header cannot say are 0); a Pasofami set and an FFE image only
// those their format has.
FieldValues HeaderValues(const ImageInfo& info);
FieldValues EntryValues(const DatabaseEntry& entry);
std::vector<FieldDifference> CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry);

// The NES 2.0 header of the entry, byte by byte.
std::array<uint8_t, 16> Nes2HeaderOf(const DatabaseEntry& entry);

}  // namespace cartola
