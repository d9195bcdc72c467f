// One entry of the NES 2.0 XML Database as a plain record: the field table
// reads its values, the database layer fills it.
#pragma once

#include <cstdint>
#include <string>

#include "image/sha1.h"

namespace cartola {

// One <game>, its values as the NES 2.0 header holds them.
struct DatabaseEntry {
  std::string Name;  // the comment of its <game>
  int64_t Line = 0;  // of its <game> in the file, for the messages about it
  int64_t RomBytes = 0;
  uint32_t RomCrc = 0;
  bool HasSha = false;
  Sha1Digest RomSha{};
  int64_t PrgRomBytes = 0;
  int64_t ChrRomBytes = 0;
  int64_t MiscRomBytes = 0;
  int32_t PrgRamBytes = 0;
  int32_t PrgNvramBytes = 0;
  int32_t ChrRamBytes = 0;
  int32_t ChrNvramBytes = 0;
  uint16_t Mapper = 0;
  uint8_t Submapper = 0;
  uint8_t MirroringBits = 0;  // byte 6 bits 3 and 0, as <pcb mirroring> gives them for the mapper
  bool Battery = false;
  bool Trainer = false;
  uint8_t ConsoleType = 0;  // 0-2, or an extended console type from 3 up
  uint8_t Timing = 0;       // <console region>
  uint8_t VsHardware = 0;
  uint8_t VsPpu = 0;
  uint8_t MiscRoms = 0;
  uint8_t ExpansionDevice = 0;
};

}  // namespace cartola
