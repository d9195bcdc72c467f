/*
 * Reads an image's ROM pieces end to end into one reusable buffer, which is replaced only when a
 * larger total comes along; Size grows as the parts are read.
 */
#include "image/rom_room.h"

#include <algorithm>
#include <limits>

#include "image/file_services.h"

namespace cartola {

size_t RomLengthOf(const std::vector<RomPiece>& pieces) {
  size_t total = 0;
  for (const RomPiece& piece : pieces) total += static_cast<size_t>(std::max<int64_t>(piece.Length, 0));
  return total;
}

bool ReadRomInto(const std::vector<RomPiece>& pieces, RomRoom& room) {
  const size_t total = RomLengthOf(pieces);
  if (!room.Bytes || room.Capacity < total) {
    room.Bytes.reset();
    // The old buffer is released first, so both are not held at once. At least one byte is
    // allocated, which leaves Bytes non-null even for an empty ROM.
    room.Capacity = std::max<size_t>(total, 1);
    room.Bytes.reset(new uint8_t[room.Capacity]);
  }
  room.Size = 0;
  for (const RomPiece& piece : pieces) {
    if (piece.Length <= 0) continue;
    ByteFile file;
    OpenFile(file, piece.FileName);
    if (!IsOpen(file)) return false;
    SeekFile(file, piece.Offset);
    for (int64_t left = piece.Length; left > 0 && !file.Failed;) {
      const int32_t part = static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
      ReadBytes(file, room.Bytes.get() + room.Size, part);
      room.Size += static_cast<size_t>(part);
      left -= part;
    }
    const bool failed = file.Failed;
    CloseFile(file);
    if (failed) return false;
  }
  return true;
}

}  // namespace cartola
