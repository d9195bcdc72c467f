#include "image/ines_layout.h"

#include <algorithm>
#include <cstring>

#include "image/layouts.h"

namespace cartola {

InesGeneration InesGenerationOf(const uint8_t header[16], int64_t fileSize) {
  return IsNes2Header(header, fileSize) ? InesNes2 : InesOne;
}

void ReadInesHeader(ImageInfo& info, const uint8_t header[16], int64_t fileSize) {
  std::memcpy(info.LoadedHeader, header, InesHeaderSize);
  info.Mirroring = header[6] & 0x01;
  info.Battery = (header[6] & 0x02) != 0;
  info.Trainer = (header[6] & 0x04) != 0;
  info.FourScreen = (header[6] & 0x08) != 0;
  info.Nes2 = InesGenerationOf(header, fileSize) == InesNes2;
  info.Nes2Info = info.Nes2 ? DecodeNes2(header) : Nes2Fields{};
  if (info.Nes2) {
    info.PrgPages = PagesOfRom(info.Nes2Info.PrgRomBytes, PrgPageSize);
    info.ChrPages = PagesOfRom(info.Nes2Info.ChrRomBytes, ChrPageSize);
    info.Mapper = info.Nes2Info.Mapper;
  } else {
    info.PrgPages = header[4];
    info.ChrPages = header[5];
    info.Mapper = static_cast<uint16_t>((header[7] & 0xF0) | (header[6] >> 4));
  }
}

namespace {

// The exact size stands while the page count is the one it was loaded with;
// a record without one holds 0 there, which no page count above 0 matches.
int64_t RomBytes(int32_t pages, int64_t exactBytes, int32_t pageSize) {
  if (pages == PagesOfRom(exactBytes, pageSize)) return exactBytes;
  return int64_t{pageSize} * pages;
}

}  // namespace

RomSizes RomSizesOf(const ImageInfo& info) {
  return {RomBytes(info.PrgPages, info.Nes2Info.PrgRomBytes, PrgPageSize),
          RomBytes(info.ChrPages, info.Nes2Info.ChrRomBytes, ChrPageSize)};
}

int64_t InesRomEnd(const ImageInfo& info) {
  const RomSizes rom = RomSizesOf(info);
  return InesHeaderSize + (info.Trainer ? TrainerSize : 0) + rom.Prg + rom.Chr;
}

bool SizeShowsInesTitle(int64_t fileSize, bool trainer) {
  return (fileSize - InesHeaderSize - (trainer ? TrainerSize : 0)) % ChrPageSize != 0;
}

int64_t InesTitlePlace(const ImageInfo& info, int64_t dataInFile) {
  return std::max(InesRomEnd(info), dataInFile);
}

}  // namespace cartola
