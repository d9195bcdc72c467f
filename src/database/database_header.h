// An image's header against its NES 2.0 database entry: the fields compared
// one by one, and the NES 2.0 header the entry describes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/nes_database.h"
#include "image/header_fields.h"
#include "image/image_info.h"

namespace cartola {

struct FieldDifference {
  HeaderField Field;
  int64_t Header = 0;
  int64_t Database = 0;
};

// The image's header against the entry, field by field in the table's
// order, for the fields the image's layout states. The trainer is never a
// difference: it is a dump's, not the cartridge's. An iNES 1.0 (or archaic)
// header is judged by what iNES 1.0 can say (mapper, ROM pages, mirroring,
// four-screen, battery, VS UniSystem / PlayChoice-10, and bytes 8 and 9
// where set); the entry's other facts, where set, are what NES 2.0 adds.
struct Comparison {
  std::vector<FieldDifference> Differences;
  std::vector<FieldDifference> Nes2Adds;  // Header 0: iNES 1.0 cannot say it
  bool InesOne = false;                   // judged as an iNES 1.0 header
};
Comparison CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry);

// The NES 2.0 header of the entry, byte by byte, its trainer bit saying
// whether the file it goes into holds a trainer.
std::array<uint8_t, 16> Nes2HeaderOf(const DatabaseEntry& entry, bool trainer = false);

// The entry as an iNES 1.0 header, where iNES 1.0 can state all of it
// (mapper 0-255, submapper 0, ROM sizes in whole pages, no miscellaneous
// ROM, no expansion device, NTSC or PAL, NES, VS UniSystem or PlayChoice-10
// without VS types, RAM sizes iNES 1.0 implies or byte 8 says); false where
// it cannot.
bool InesOneHeaderOf(const DatabaseEntry& entry, bool trainer, std::array<uint8_t, 16>& header);

}  // namespace cartola
