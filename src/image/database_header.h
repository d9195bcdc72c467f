// An image's header against its NES 2.0 database entry: the fields compared
// one by one, and the NES 2.0 header the entry describes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/header_fields.h"
#include "image/image_info.h"
#include "image/nes_database.h"

namespace cartola {

struct FieldDifference {
  HeaderField Field;
  int64_t Header = 0;
  int64_t Database = 0;
};

// The fields of the table the image's layout states (an iNES header all;
// those only NES 2.0 can say count as 0 in an iNES 1.0 one) where they
// differ from the entry, in the table's order.
std::vector<FieldDifference> CompareWithEntry(const ImageInfo& info, const DatabaseEntry& entry);

// The NES 2.0 header of the entry, byte by byte.
std::array<uint8_t, 16> Nes2HeaderOf(const DatabaseEntry& entry);

}  // namespace cartola
