// Room for one image's ROM data read whole, kept from image to image. Its
// bytes are not zero-filled first: the read fills every byte that is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/rom_checksums.h"

namespace cartola {

struct RomRoom {
  std::unique_ptr<uint8_t[]> Bytes;
  size_t Capacity = 0;
  size_t Size = 0;  // bytes of the last read
};

// The total length of the pieces.
size_t RomLengthOf(const std::vector<RomPiece>& pieces);

// Reads the pieces one after another into `room`, each in one read, growing
// the room where it is too small. False when a file cannot be read (the
// pending error then says why).
bool ReadRomInto(const std::vector<RomPiece>& pieces, RomRoom& room);

}  // namespace cartola
