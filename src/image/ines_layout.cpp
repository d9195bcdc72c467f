/*
 * Turns the 16 raw bytes of an iNES header into an ImageInfo record and derives file positions
 * from that record. ReadInesHeader settles the generation first, because it decides how page
 * counts and mapper are read. The size functions go by the record's current page counts and
 * trainer flag, so they follow a later change to these. InesRomEnd is the shared base for the
 * missing bytes, the title test and the title's place.
 */
#include "image/ines_layout.h"

#include <algorithm>
#include <cstring>

#include "image/layouts.h"

namespace cartola {

InesGeneration InesGenerationOf(const uint8_t header[16], int64_t fileSize) {
  if (IsNes2Header(header, fileSize)) return InesNes2;
  const uint8_t marker = header[7] & 0x0C;
  // Marker 08h is left out: a header that carries it but declares more ROM than the file holds
  // lands here and counts as iNES 1.0 if bytes 12 to 15 are zero.
  const bool tagged =
      marker == 0x04 || marker == 0x0C || header[12] != 0 || header[13] != 0 || header[14] != 0 || header[15] != 0;
  return tagged ? InesArchaic : InesOne;
}

void ReadInesHeader(ImageInfo& info, const uint8_t header[16], int64_t fileSize) {
  std::memcpy(info.LoadedHeader, header, InesHeaderSize);
  info.Mirroring = header[6] & 0x01;
  info.Battery = (header[6] & 0x02) != 0;
  info.Trainer = (header[6] & 0x04) != 0;
  info.FourScreen = (header[6] & 0x08) != 0;
  info.Generation = InesGenerationOf(header, fileSize);
  // Cleared for the older generations, so that no exact ROM size from an earlier header survives
  // for RomBytes to match.
  info.Nes2Info = info.Generation == InesNes2 ? DecodeNes2(header) : Nes2Fields{};
  if (info.Generation == InesNes2) {
    info.PrgPages = PagesOfRom(info.Nes2Info.PrgRomBytes, PrgPageSize);
    info.ChrPages = PagesOfRom(info.Nes2Info.ChrRomBytes, ChrPageSize);
    info.Mapper = info.Nes2Info.Mapper;
    return;
  }
  info.PrgPages = header[4];
  info.ChrPages = header[5];
  // Tag text can sit in byte 7: with byte 6 = 41h and byte 7 = 44h ("D") the mapper is 4, not 68.
  const uint8_t high = info.Generation == InesArchaic ? 0 : header[7] & 0xF0;
  info.Mapper = static_cast<uint16_t>(high | (header[6] >> 4));
}

InesOneFields InesOneFieldsOf(const ImageInfo& info) {
  if (info.Generation != InesOne) return {};
  const uint8_t* header = info.LoadedHeader;
  return {static_cast<uint8_t>(header[7] & 0x03), header[8], (header[9] & 0x01) != 0, header[10]};
}

namespace {

// The exact size stands while the page count is the one it was loaded with;
// a record without one holds 0 there, which no page count above 0 matches.
int64_t RomBytes(int32_t pages, int64_t exactBytes, int32_t pageSize) {
  // With 8 KB pages, 12000 exact bytes make 2 pages: a count of 2 gives 12000, a count changed to
  // 3 gives 24576.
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

int64_t InesMissingBytes(const ImageInfo& info) { return std::max<int64_t>(InesRomEnd(info) - info.FileSize, 0); }

bool InesSizeShowsTitle(const ImageInfo& info, int64_t fileSize) {
  if (fileSize - TitleBlockSize < InesRomEnd(info)) return false;
  if (info.Generation == InesNes2 && info.Nes2Info.MiscRoms != 0) return false;
  return (fileSize - InesHeaderSize - (info.Trainer ? TrainerSize : 0)) % ChrPageSize != 0;
}

int64_t InesTitlePlace(const ImageInfo& info, int64_t dataInFile) { return std::max(InesRomEnd(info), dataInFile); }

}  // namespace cartola
