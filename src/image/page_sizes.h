// The sizes every layout counts in: ROM pages, the trainer and the title block.
#pragma once

#include <cstdint>

namespace cartola {

constexpr int32_t PrgPageSize = 16384;  // one program ROM page
constexpr int32_t ChrPageSize = 8192;   // one character ROM page
constexpr int32_t TrainerSize = 512;
constexpr int TitleBlockSize = 128;

}  // namespace cartola
