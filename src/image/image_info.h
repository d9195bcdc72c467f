// The description of one cartridge image, whatever its layout on disk, and the
// loader that fills it.
#pragma once

#include <cstdint>
#include <string>

#include "image/nes2.h"

namespace cartola {

enum ImageFormat : uint8_t {
  FormatInes = 0,      // iNES composite file
  FormatFfe = 1,       // FFE composite file
  FormatPasofami = 2,  // Pasofami split set
  FormatNone = 3,      // readable, but not a Nintendo image
};

constexpr int TitleBlockSize = 128;

struct ImageInfo {
  std::string FileName;
  std::string Title;
  int32_t FileSize = 0;
  uint8_t TitleBlock[TitleBlockSize] = {};
  int32_t PrgPages = 0;  // 16 KB pages
  int32_t ChrPages = 0;  // 8 KB pages
  uint16_t Mapper = 0;  // 0 to 255; up to 4095 in NES 2.0 form
  bool HasTitle = false;
  bool FourScreen = false;
  bool Trainer = false;
  bool Battery = false;
  uint8_t Mirroring = 0;  // 0 horizontal, 1 vertical
  ImageFormat Format = FormatNone;
  // iNES only: the header as loaded, and whether it is in NES 2.0 form (then
  // Nes2Info holds what it says; PrgPages, ChrPages and Mapper its full numbers).
  uint8_t LoadedHeader[16] = {};
  bool Nes2 = false;
  Nes2Fields Nes2Info;
};

constexpr int TransferBufferSize = 16384;
constexpr int32_t PrgPageSize = 16384;
constexpr int32_t ChrPageSize = 8192;
constexpr int32_t TrainerSize = 512;

// The one buffer through which every header and ROM byte passes.
extern uint8_t TransferBuffer[TransferBufferSize];

// Fills `info` from the file named by info.FileName. False when the file is
// missing, cannot be opened for reading and writing, or is shorter than 16 bytes.
bool LoadImageInfo(ImageInfo& info);

// The title text of a 128-byte block: bytes up to the first CR, LF or 1Ah.
std::string TitleFromBlock(const uint8_t block[TitleBlockSize]);

}  // namespace cartola
