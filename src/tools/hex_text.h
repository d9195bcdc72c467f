// Bytes as hex digits, as the reports and the JSON lines give headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cartola {

// Two upper-case hex digits per byte, nothing between them.
std::string HexBytes(const uint8_t* bytes, size_t count);

}  // namespace cartola
