// The iNES module: a composite file with a 16-byte header in one of its
// generations (InesGenerationOf), trainer, PRG, CHR and an optional title
// block behind them.
#include <algorithm>
#include <cstring>

#include "image/format_io.h"
#include "image/header_fields.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"

namespace cartola {

namespace {

bool ClaimsInes(const FileStart& start) {
  return start.Read == InesHeaderSize && start.Size <= LargestImageFile &&
         std::memcmp(start.Bytes, InesSignature, sizeof InesSignature) == 0;
}

bool ReadInes(ImageInfo& info, ImageBytes& bytes) {
  const int64_t size = bytes.Size;
  info.FileSize = ToFileSize(size);
  ReadInesHeader(info, TransferBuffer, size);
  ClearTitle(info);
  if (!InesSizeShowsTitle(info, size)) return true;
  const BlockRead read = ReadTitleBlockAt(bytes, size - TitleBlockSize, info.TitleBlock);
  if (read == BlockRead::Whole) SetTitle(info);
  return read != BlockRead::Failed;
}

// Page counts or a mapper number too wide for the classic header, a ROM size
// that ends inside a page, or a header loaded in NES 2.0 form, are written in
// NES 2.0 form.
bool NeedsNes2Form(const ImageInfo& info) {
  const RomSizes rom = RomSizesOf(info);
  return info.Generation == InesNes2 || info.PrgPages > 0xFF || info.ChrPages > 0xFF || info.Mapper > 0xFF ||
         rom.Prg % PrgPageSize != 0 || rom.Chr % ChrPageSize != 0;
}

// Byte 4 or 5 and its nibble of byte 9 (`shift` 0 or 4): kept as loaded while
// the count is the loaded one, else encoded anew from the declared size.
bool PutRomSize(const ImageInfo& info, int32_t pages, int32_t loadedPages, int64_t bytes, int32_t pageSize, int sizeAt,
                int shift, uint8_t* header) {
  uint8_t sizeByte = info.LoadedHeader[sizeAt];
  uint8_t nibble = static_cast<uint8_t>((info.LoadedHeader[9] >> shift) & 0x0F);
  if (info.Generation != InesNes2 || pages != loadedPages) {
    if (!EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble)) return false;
  }
  header[sizeAt] = sizeByte;
  header[9] = static_cast<uint8_t>((header[9] & ~(0x0F << shift)) | (nibble << shift));
  return true;
}

// Bytes 7 to 15 of an NES 2.0 image stay as loaded but for what the record
// changed: a new mapper number gets its high bits, the other fields their
// own bits, a new page count its own size bytes. False when a page count cannot be said in this form.
bool FillNes2Part(const ImageInfo& info, uint8_t* header) {
  const Nes2Fields& loaded = info.Nes2Info;
  const bool nes2 = info.Generation == InesNes2;
  if (nes2) std::memcpy(header + 7, info.LoadedHeader + 7, InesHeaderSize - 7);
  header[7] = static_cast<uint8_t>((info.Mapper & 0xF0) | Nes2Marker | (header[7] & 0x03));
  if (!nes2 || info.Mapper != loaded.Mapper) header[8] = static_cast<uint8_t>((info.Mapper >> 8) & 0x0F);
  PutNes2Fields(info.Nes2Info, header);
  const RomSizes rom = RomSizesOf(info);
  return PutRomSize(info, info.PrgPages, PagesOfRom(loaded.PrgRomBytes, PrgPageSize), rom.Prg, PrgPageSize, 4, 0,
                    header) &&
         PutRomSize(info, info.ChrPages, PagesOfRom(loaded.ChrRomBytes, ChrPageSize), rom.Chr, ChrPageSize, 5, 4,
                    header);
}

// Bytes 7 to 15 of a classic header. iNES 1.0 keeps them as loaded but for
// the mapper's high nibble (its VS and PlayChoice-10 bits, PRG RAM, TV system
// and the rest stay); an archaic header's are no header data and are cleared.
void FillClassicPart(const ImageInfo& info, uint8_t* header) {
  uint8_t low = 0;
  if (info.Generation == InesOne) {
    std::memcpy(header + 8, info.LoadedHeader + 8, InesHeaderSize - 8);
    low = info.LoadedHeader[7] & 0x0F;
  }
  header[7] = static_cast<uint8_t>((info.Mapper & 0xF0) | low);
}

bool FillInesHeader(const ImageInfo& info, uint8_t* header) {
  std::memset(header, 0, InesHeaderSize);
  std::memcpy(header, InesSignature, sizeof InesSignature);
  uint8_t flags = static_cast<uint8_t>((info.Mapper & 0x0F) << 4);
  if (info.Mirroring != 0) flags |= 0x01;
  if (info.Battery) flags |= 0x02;
  if (info.Trainer) flags |= 0x04;
  if (info.FourScreen) flags |= 0x08;
  header[6] = flags;
  if (NeedsNes2Form(info)) return FillNes2Part(info, header);
  header[4] = static_cast<uint8_t>(info.PrgPages & 0xFF);
  header[5] = static_cast<uint8_t>(info.ChrPages & 0xFF);
  FillClassicPart(info, header);
  return true;
}

bool WriteInesHeader(const ImageInfo& info, ByteFile& file) {
  return FillInesHeader(info, TransferBuffer) && WriteOverFileStart(file, InesHeaderSize);
}

std::string InesFormatText(const ImageInfo& info) {
  switch (info.Generation) {
    case InesNes2: return "iNES composite (NES 2.0)";
    case InesArchaic: return "iNES composite (archaic)";
    default: return "iNES composite";
  }
}

// The title block where the file ends in one, else where a save puts it.
int64_t TitleOffset(const ImageInfo& info) {
  return info.HasTitle ? info.FileSize - TitleBlockSize : InesTitlePlace(info, info.FileSize);
}

std::vector<FieldPlace> InesFieldPlaces(const ImageInfo& info) {
  constexpr size_t MostPlaces = 23;  // an NES 2.0 header's, with byte 13's two fields
  std::vector<FieldPlace> places;
  places.reserve(MostPlaces);
  places = {
      {FieldTitle, PartLoaded, TitleOffset(info), TitleBlockSize, 0xFF},
      {FieldPrgRom, PartLoaded, 4, 1, 0xFF},
      {FieldChrRom, PartLoaded, 5, 1, 0xFF},
      {FieldMirroring, PartLoaded, 6, 1, 0x01},
      {FieldMapper, PartLoaded, 6, 1, 0xF0},
      {FieldMapper, PartLoaded, 7, 1, 0xF0},
      {FieldBattery, PartLoaded, 6, 1, 0x02},
      {FieldTrainer, PartLoaded, 6, 1, 0x04},
      {FieldFourScreen, PartLoaded, 6, 1, 0x08},
  };
  if (info.Generation != InesNes2) return places;
  const FieldPlace nes2[] = {
      {FieldPrgRom, PartLoaded, 9, 1, 0x0F},      {FieldChrRom, PartLoaded, 9, 1, 0xF0},
      {FieldMapper, PartLoaded, 8, 1, 0x0F},      {FieldSubmapper, PartLoaded, 8, 1, 0xF0},
      {FieldConsoleType, PartLoaded, 7, 1, 0x03}, {FieldPrgRam, PartLoaded, 10, 1, 0x0F},
      {FieldPrgNvram, PartLoaded, 10, 1, 0xF0},   {FieldChrRam, PartLoaded, 11, 1, 0x0F},
      {FieldChrNvram, PartLoaded, 11, 1, 0xF0},   {FieldTiming, PartLoaded, 12, 1, 0x03},
      {FieldMiscRoms, PartLoaded, 14, 1, 0x03},   {FieldExpansionDevice, PartLoaded, 15, 1, 0x3F},
  };
  places.insert(places.end(), std::begin(nes2), std::end(nes2));
  // Byte 13 says something only for the console types that give it a meaning.
  if (info.Nes2Info.ConsoleType == ConsoleVsSystem) {
    places.push_back({FieldVsPpu, PartLoaded, 13, 1, 0x0F});
    places.push_back({FieldVsHardware, PartLoaded, 13, 1, 0xF0});
  } else if (info.Nes2Info.ConsoleType == ConsoleExtended) {
    places.push_back({FieldExtendedConsole, PartLoaded, 13, 1, 0x0F});
  }
  return places;
}

// An iNES header has a place for every field of the table.
bool InesStates(const ImageInfo&, HeaderField) { return true; }

// (a) The header's PRG and CHR ROM at their exact sizes behind a trainer
// where byte 6 says, and a declared miscellaneous ROM filling the rest;
// whatever else lies behind (a title) is no ROM. Only where the file holds
// all of that.
void AddDeclaredRom(const ImageInfo& info, std::vector<RomCandidate>& candidates) {
  if (InesMissingBytes(info) > 0) return;
  const RomSizes rom = RomSizesOf(info);
  const int64_t start = InesHeaderSize + (info.Trainer ? TrainerSize : 0);
  const bool misc = info.Generation == InesNes2 && info.Nes2Info.MiscRoms != 0;
  const int64_t length = misc ? int64_t{info.FileSize} - start : rom.Prg + rom.Chr;
  if (length > 0) candidates.push_back({RomDeclared, {{info.FileName, start, length}}, info.Trainer});
}

// (b) Everything after the header, less a trainer and a title block where
// the file's size shows them; (c) everything after the header.
std::vector<RomCandidate> InesRomCandidates(const ImageInfo& info) {
  std::vector<RomCandidate> candidates;
  AddDeclaredRom(info, candidates);
  const int64_t data = std::max<int64_t>(int64_t{info.FileSize} - InesHeaderSize, 0);
  const SizeShows shows = ShownBySize(data);
  const int64_t skip = shows.Trainer ? TrainerSize : 0;
  const int64_t length = std::max<int64_t>(data - skip - (shows.Title ? TitleBlockSize : 0), 0);
  candidates.push_back({RomBySize, {{info.FileName, InesHeaderSize + skip, length}}, shows.Trainer});
  candidates.push_back({RomWholeData, {{info.FileName, InesHeaderSize, data}}, false});
  return candidates;
}

const char* InesWord(const ImageInfo& info) {
  switch (info.Generation) {
    case InesNes2: return "nes2";
    case InesArchaic: return "ines-archaic";
    default: return "ines";
  }
}

}  // namespace

extern const ImageFormatModule InesFormat = {
    FormatInes,     ClaimsInes,      ReadInes,   WriteInesHeader,   nullptr,  TitleBehindData,
    InesFormatText, InesFieldPlaces, InesStates, InesRomCandidates, InesWord,
};

}  // namespace cartola
