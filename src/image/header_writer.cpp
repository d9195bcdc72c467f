// Builds the header of an image from its record and writes it into the
// image's own layout. Only the header bytes at the start of a composite file
// are rewritten; trainer, ROM data and title block are never touched.
#include "image/header_writer.h"

#include <cstring>
#include <string>

#include "image/file_services.h"
#include "image/layouts.h"
#include "image/paths.h"

namespace cartola {

namespace {

void FillInesHeader(const ImageInfo& info, uint8_t* header) {
  std::memset(header, 0, InesHeaderSize);
  std::memcpy(header, InesSignature, sizeof InesSignature);
  header[4] = static_cast<uint8_t>(info.PrgPages & 0xFF);
  header[5] = static_cast<uint8_t>(info.ChrPages & 0xFF);
  uint8_t flags = static_cast<uint8_t>((info.Mapper & 0x0F) << 4);
  if (info.Mirroring != 0) flags |= 0x01;
  if (info.Battery) flags |= 0x02;
  if (info.Trainer) flags |= 0x04;
  if (info.FourScreen) flags |= 0x08;
  header[6] = flags;
  header[7] = static_cast<uint8_t>(info.Mapper & 0xF0);
}

void FillFfeHeader(const ImageInfo& info, uint8_t* header) {
  std::memset(header, 0, FfeHeaderSize);
  std::memcpy(header, FfeHeaderStart, sizeof FfeHeaderStart);
  std::memcpy(header + FfeSignatureOffset, FfeSignature, sizeof FfeSignature);
  if (info.HasTitle) std::memcpy(header + FfeTitleOffset, info.TitleBlock, TitleBlockSize);
}

// Writes `size` bytes of TransferBuffer over the start of the existing file.
bool WriteOverFileStart(const std::string& fileName, int32_t size) {
  ByteFile file;
  OpenFile(file, fileName);
  if (!IsOpen(file)) return false;
  int32_t written = 0;
  SeekFile(file, 0);
  WriteBytes(file, TransferBuffer, size, &written);
  CloseFile(file);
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

bool WritePrmFile(const ImageInfo& info) {
  TextFile file;
  CreateTextFile(file, CompanionName(info.FileName, ".prm"));
  WriteTextLine(file, PrmFirstLine(info));
  WriteTextLine(file, PrmSecondLine);
  WriteTextByte(file, PrmEndByte);
  CloseTextFile(file);
  return !FileErrorPending();
}

}  // namespace

bool WriteImageHeader(ImageInfo info) {
  std::memset(TransferBuffer, 0, InesHeaderSize);
  // An error left pending by the caller's own file work: touch no file.
  if (FileErrorPending()) return false;
  switch (info.Format) {
    case FormatInes:
      FillInesHeader(info, TransferBuffer);
      return WriteOverFileStart(info.FileName, InesHeaderSize);
    case FormatFfe:
      FillFfeHeader(info, TransferBuffer);
      return WriteOverFileStart(info.FileName, FfeHeaderSize);
    case FormatPasofami:
      return WritePrmFile(info);
    case FormatNone:
      break;
  }
  return false;
}

}  // namespace cartola
