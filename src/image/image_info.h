// The description of one cartridge image, whatever its layout on disk, and the
// loader that fills it.
#pragma once

#include <cstdint>
#include <string>

#include "image/nes2.h"
#include "image/page_sizes.h"
#include "platform/file_system.h"

namespace cartola {

enum ImageFormat : uint8_t {
  FormatInes = 0,      // iNES composite file
  FormatFfe = 1,       // FFE composite file
  FormatPasofami = 2,  // Pasofami split set
  FormatNone = 3,      // readable, but not a Nintendo image
};

// The generations of the iNES header, each read by its own rules
// (InesGenerationOf in ines_layout.h).
enum InesGeneration : uint8_t {
  InesOne,      // iNES 1.0: bytes 7 to 10 hold its own fields, 11 to 15 are kept
  InesArchaic,  // bytes 7 to 15 hold no header data (a ripper's tag, garbage)
  InesNes2,     // NES 2.0
};

struct ImageInfo {
  std::string FileName;
  std::string Title;
  int32_t FileSize = 0;
  uint8_t TitleBlock[TitleBlockSize] = {};
  int32_t PrgPages = 0;  // 16 KB pages
  int32_t ChrPages = 0;  // 8 KB pages
  uint16_t Mapper = 0;   // 0 to 255; up to 4095 in NES 2.0 form
  bool HasTitle = false;
  bool FourScreen = false;
  bool Trainer = false;
  bool Battery = false;
  uint8_t Mirroring = 0;  // 0 horizontal, 1 vertical
  ImageFormat Format = FormatNone;
  // iNES only: the header as loaded and its generation (for NES 2.0,
  // Nes2Info holds what it says; PrgPages, ChrPages and Mapper its full numbers).
  // Of a set, Nes2Info holds only the ROM sizes of files that end inside a
  // page, where an NES 2.0 header could say them (0 otherwise).
  uint8_t LoadedHeader[16] = {};
  InesGeneration Generation = InesOne;
  Nes2Fields Nes2Info;
  // The file the loader read (for a set, its .prm file) as it found it: the
  // editor saves only into that same file, unchanged since.
  FileStatus Loaded;
  // The image is a member of an archive (its name ARCHIVE#MEMBER): it is
  // read, never written.
  bool InArchive = false;
  // A file of the image that is there but could not be opened or read (a
  // set's companion): the loader then fails, naming it.
  std::string Unreadable;
};

constexpr int TransferBufferSize = 16384;

// The one buffer through which every header and ROM byte passes: each
// thread's own, since images may be loaded on several threads at once.
extern thread_local uint8_t TransferBuffer[TransferBufferSize];

// The largest file the record can describe; a larger one is no image.
constexpr int64_t LargestImageFile = 0x7FFFFFFF;

// The extension a name without one gets: the join tool's is ".prm".
constexpr const char* DefaultImageExtension = ".nes";

// Fills `info` from the file named by info.FileName (`defaultExtension`
// added when the name has none), found without regard to case; FileName then
// holds the name as stored on disk. FileOk when loaded; else why the file,
// or a file of its set that is there, cannot be opened or read (FileName
// then names that file), and nothing is left pending. A file shorter than a
// header, or larger than LargestImageFile, is FormatNone (and loaded).
FileError LoadImageInfo(ImageInfo& info, const std::string& defaultExtension);
// LoadImageInfo of the file exactly as named: no extension is added.
FileError LoadImageFile(ImageInfo& info);

// The title text of a 128-byte block: bytes up to the first CR, LF or 1Ah.
std::string TitleFromBlock(const uint8_t block[TitleBlockSize]);

}  // namespace cartola
