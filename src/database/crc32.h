// CRC32 as zlib computes it (the polynomial of zip and PNG), with the
// processor's carry-less multiply where it has it, else zlib's own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cartola {

// The CRC32 of `bytes` carried on from `crc` (0 to begin), as zlib's crc32.
uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count);

// The same with the carry-less multiply (`hardware`, where the processor has
// it) or with zlib alone; the test runs both.
bool Crc32HasHardware();
uint32_t Crc32With(uint32_t crc, const uint8_t* bytes, size_t count, bool hardware);

}  // namespace cartola
