// The iNES composite layout: the fields of its 16-byte header, where its ROM
// data ends, and where its title block goes.
#pragma once

#include <cstdint>

#include "image/image_info.h"

namespace cartola {

// The generation of a header in a file of `fileSize` bytes: NES 2.0 when
// byte 7 carries its marker and the file holds the ROM it declares; archaic
// when not, and byte 7 AND 0Ch is 04h or 0Ch or any of bytes 12 to 15 is set (a
// ripper's tag such as "DiskDude!"); iNES 1.0 otherwise.
InesGeneration InesGenerationOf(const uint8_t header[16], int64_t fileSize);

// Sets the header fields of `info` from `header` by the rules of its
// generation (which needs the file's size to tell): page counts, flags,
// mapper (of an archaic header byte 6's nibble alone), and the header kept as
// loaded. Format, size and title are left alone.
void ReadInesHeader(ImageInfo& info, const uint8_t header[16], int64_t fileSize);

// The fields of an iNES 1.0 header beyond the classic rows, as loaded.
struct InesOneFields {
  uint8_t Console = 0;      // byte 7 bits 0-1: bit 0 VS UniSystem, bit 1 PlayChoice-10
  uint8_t PrgRamUnits = 0;  // byte 8: PRG RAM in 8 KB units
  bool Pal = false;         // byte 9 bit 0: TV system
  uint8_t Flags10 = 0;      // byte 10: TV system, PRG RAM absent, bus conflicts
};
InesOneFields InesOneFieldsOf(const ImageInfo& info);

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

// How many bytes of the ROM the record declares the file lacks (its
// FileSize short of InesRomEnd); 0 when it holds them all.
int64_t InesMissingBytes(const ImageInfo& info);

// The loader's rule: a file of `fileSize` bytes with the header the record
// describes ends in a title block: the data behind header and trainer is no
// whole number of 8 KB pages, the block lies wholly behind the declared ROM
// (never over the header, the trainer or ROM data), and an NES 2.0 header
// declares no miscellaneous ROM (which fills the file behind the CHR ROM).
bool InesSizeShowsTitle(const ImageInfo& info, int64_t fileSize);

// Where a title block goes so that no byte of data is written over: behind
// the ROM data the record declares, or behind the data already in the file
// (`dataInFile`: its size less a title block it ends in) when that ends later.
// Removing a title cuts the file at the same place.
int64_t InesTitlePlace(const ImageInfo& info, int64_t dataInFile);

}  // namespace cartola
