// The iNES composite layout: the fields of its 16-byte header, where its ROM
// data ends, and where its title block goes.
#pragma once

#include <cstdint>

#include "image/image_info.h"

namespace cartola {

// The generations of the iNES header, each read by its own rules. Today the
// loader tells NES 2.0 apart (IsNes2Header) and reads every other header as
// iNES 1.0; the archaic generation (bytes 7 to 15 not header data) has its
// value here and its rules are to be added in InesGenerationOf.
enum InesGeneration : uint8_t {
  InesOne,      // iNES 1.0
  InesArchaic,  // bytes 7 to 15 hold no header data
  InesNes2,     // NES 2.0
};
InesGeneration InesGenerationOf(const uint8_t header[16], int64_t fileSize);

// Sets the header fields of `info` from `header` (classic iNES or NES 2.0,
// which needs the file's size to tell): page counts, flags, mapper, and the
// header kept as loaded. Format, size and title are left alone.
void ReadInesHeader(ImageInfo& info, const uint8_t header[16], int64_t fileSize);

// The PRG and CHR ROM sizes the record declares, in bytes: its page counts,
// but a size to the byte (NES 2.0 exponent form, a set's file that ends inside
// a page) while its page count is the loaded one. Every copy and count of ROM
// data goes by these.
struct RomSizes {
  int64_t Prg = 0;
  int64_t Chr = 0;
};
RomSizes RomSizesOf(const ImageInfo& info);

// The end of the ROM data the record declares: header, trainer, PRG, CHR.
int64_t InesRomEnd(const ImageInfo& info);

// The loader's rule: a file whose data (behind header and trainer) is no
// whole number of 8 KB pages ends in a title block.
bool SizeShowsInesTitle(int64_t fileSize, bool trainer);

// Where a title block goes so that no byte of data is written over: behind
// the ROM data the record declares, or behind the data already in the file
// (`dataInFile`: its size less a title block it ends in) when that ends later.
// Removing a title cuts the file at the same place.
int64_t InesTitlePlace(const ImageInfo& info, int64_t dataInFile);

}  // namespace cartola
