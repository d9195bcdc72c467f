// The mapper numbers the program knows by name.
#pragma once

#include <cstdint>

namespace cartola {

struct KnownMapper {
  uint8_t Number;
  const char* Name;  // the bank mode, without the number
};

// In ascending order of number, which is also the order the editor steps in.
extern const KnownMapper KnownMappers[];
extern const int KnownMapperCount;

// The index of `mapper` in KnownMappers; -1 when it has no name.
int KnownMapperIndex(uint16_t mapper);

}  // namespace cartola
