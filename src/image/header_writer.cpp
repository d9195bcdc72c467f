// Builds the header of an image from its record and writes it into the
// image's own layout. Only the header bytes at the start of a composite file
// are rewritten; trainer, ROM data and title block are never touched.
#include "image/header_writer.h"

#include <cstring>
#include <string>

#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

namespace {

// Page counts or a mapper number too wide for the classic header, a ROM size
// that ends inside a page, or a header loaded in NES 2.0 form, are written in
// NES 2.0 form.
bool NeedsNes2Form(const ImageInfo& info) {
  const RomSizes rom = RomSizesOf(info);
  return info.Nes2 || info.PrgPages > 0xFF || info.ChrPages > 0xFF || info.Mapper > 0xFF ||
         rom.Prg % PrgPageSize != 0 || rom.Chr % ChrPageSize != 0;
}

// Byte 4 or 5 and its nibble of byte 9 (`shift` 0 or 4): kept as loaded while
// the count is the loaded one, else encoded anew from the declared size.
bool PutRomSize(const ImageInfo& info, int32_t pages, int32_t loadedPages, int64_t bytes, int32_t pageSize,
                int sizeAt, int shift, uint8_t* header) {
  uint8_t sizeByte = info.LoadedHeader[sizeAt];
  uint8_t nibble = static_cast<uint8_t>((info.LoadedHeader[9] >> shift) & 0x0F);
  if (!info.Nes2 || pages != loadedPages) {
    if (!EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble)) return false;
  }
  header[sizeAt] = sizeByte;
  header[9] = static_cast<uint8_t>((header[9] & ~(0x0F << shift)) | (nibble << shift));
  return true;
}

// Bytes 7 to 15 of an NES 2.0 image stay as loaded but for what the record
// changed: a new mapper number clears the submapper, a new page count gets
// its own size bytes. False when a page count cannot be said in this form.
bool FillNes2Part(const ImageInfo& info, uint8_t* header) {
  const Nes2Fields& loaded = info.Nes2Info;
  if (info.Nes2) std::memcpy(header + 7, info.LoadedHeader + 7, InesHeaderSize - 7);
  header[7] = static_cast<uint8_t>((info.Mapper & 0xF0) | Nes2Marker | (header[7] & 0x03));
  if (!info.Nes2 || info.Mapper != loaded.Mapper) header[8] = static_cast<uint8_t>((info.Mapper >> 8) & 0x0F);
  const RomSizes rom = RomSizesOf(info);
  return PutRomSize(info, info.PrgPages, PagesOfRom(loaded.PrgRomBytes, PrgPageSize), rom.Prg, PrgPageSize, 4, 0,
                    header) &&
         PutRomSize(info, info.ChrPages, PagesOfRom(loaded.ChrRomBytes, ChrPageSize), rom.Chr, ChrPageSize, 5, 4,
                    header);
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
  header[7] = static_cast<uint8_t>(info.Mapper & 0xF0);
  return true;
}

void FillFfeHeader(const ImageInfo& info, uint8_t* header) {
  std::memset(header, 0, FfeHeaderSize);
  std::memcpy(header, FfeHeaderStart, sizeof FfeHeaderStart);
  std::memcpy(header + FfeSignatureOffset, FfeSignature, sizeof FfeSignature);
  if (info.HasTitle) std::memcpy(header + FfeTitleOffset, info.TitleBlock, TitleBlockSize);
}

// Writes `size` bytes of TransferBuffer over the start of the open file.
bool WriteOverFileStart(ByteFile& file, int32_t size) {
  int32_t written = 0;
  SeekFile(file, 0);
  WriteBytes(file, TransferBuffer, size, &written);
  return written == size && !FileErrorPending();
}

std::string PrmFirstLine(const ImageInfo& info) {
  std::string line;
  line += info.Mirroring != 0 ? "V" : "H";
  line += std::string(13, ' ');
  line += info.Battery ? "E" : " ";
  line += std::string(3, ' ');
  line += info.ChrPages != 0 ? "C" : "M";
  line += std::string(9, ' ');
  line += PrmRevision;
  return line;
}

// The parameter text: two lines ended by CR LF, then the 1Ah end byte.
std::string PrmText(const ImageInfo& info) {
  return PrmFirstLine(info) + "\r\n" + PrmSecondLine + "\r\n" + static_cast<char>(PrmEndByte);
}

bool WritePrmFile(const ImageInfo& info, ByteFile& file) {
  const std::string text = PrmText(info);
  const int32_t size = static_cast<int32_t>(text.size());
  int32_t written = 0;
  WriteBytes(file, text.data(), size, &written);
  return written == size && !FileErrorPending();
}

}  // namespace

bool WriteImageHeaderInto(ImageInfo info, ByteFile& file) {
  std::memset(TransferBuffer, 0, InesHeaderSize);
  // An error left pending by the caller's own file work: touch no file.
  if (FileErrorPending() || !IsOpen(file)) return false;
  switch (info.Format) {
    case FormatInes:
      if (!FillInesHeader(info, TransferBuffer)) return false;
      return WriteOverFileStart(file, InesHeaderSize);
    case FormatFfe:
      FillFfeHeader(info, TransferBuffer);
      return WriteOverFileStart(file, FfeHeaderSize);
    case FormatPasofami:
      return WritePrmFile(info, file);
    case FormatNone:
      break;
  }
  return false;
}

bool WriteImageHeader(ImageInfo info) {
  if (FileErrorPending() || info.Format == FormatNone) return false;
  ByteFile file;
  if (info.Format == FormatPasofami)
    CreateFile(file, CompanionName(info.FileName, ".prm"));
  else
    OpenFile(file, info.FileName, FileAccess::ReadWrite);
  const bool written = WriteImageHeaderInto(info, file);
  if (info.Format == FormatPasofami) {
    if (!written) file.Failed = true;
    PutFileInPlace(file);
  } else if (IsOpen(file)) {
    CloseFile(file);
  }
  return written && !FileErrorPending();
}

}  // namespace cartola
