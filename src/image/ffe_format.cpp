// The FFE module: a composite file with a 512-byte header (signature AAh BBh
// at offset 8, the title block in its last 128 bytes), an optional trainer
// and the program data; its page count and trainer come from the file size.
#include <algorithm>
#include <cstring>

#include "image/format_io.h"
#include "image/header_fields.h"
#include "image/image_formats.h"
#include "image/layouts.h"

namespace cartola {

namespace {

bool ClaimsFfe(const FileStart& start) {
  return start.Read == InesHeaderSize && start.Size <= LargestImageFile &&
         start.Bytes[FfeSignatureOffset] == FfeSignature[0] && start.Bytes[FfeSignatureOffset + 1] == FfeSignature[1];
}

bool ReadFfe(ImageInfo& info, ImageBytes& bytes) {
  const int64_t size = bytes.Size;
  info.FileSize = ToFileSize(size);
  info.Trainer = (size - FfeHeaderSize) % ChrPageSize != 0;
  info.PrgPages = static_cast<int32_t>(size / PrgPageSize);
  ClearTitle(info);
  const BlockRead read = ReadTitleBlockAt(bytes, FfeTitleOffset, info.TitleBlock);
  if (read != BlockRead::Whole) return read == BlockRead::Short;
  bool anyByte = std::any_of(info.TitleBlock, info.TitleBlock + TitleBlockSize, [](uint8_t b) { return b != 0; });
  if (anyByte) SetTitle(info);
  return true;
}

void FillFfeHeader(const ImageInfo& info, uint8_t* header) {
  std::memset(header, 0, FfeHeaderSize);
  std::memcpy(header, FfeHeaderStart, sizeof FfeHeaderStart);
  std::memcpy(header + FfeSignatureOffset, FfeSignature, sizeof FfeSignature);
  if (info.HasTitle) std::memcpy(header + FfeTitleOffset, info.TitleBlock, TitleBlockSize);
}

// A new file gets the whole header; an existing one keeps its header bytes
// as they are (a copier's mode byte, reserved bytes) but for the title
// block, of which only the bytes that differ are written.
bool WriteFfeHeader(const ImageInfo& info, ByteFile& file) {
  if (IsNewFile(file)) {
    FillFfeHeader(info, TransferBuffer);
    return WriteOverFileStart(file, FfeHeaderSize);
  }
  const int64_t size = FileSizeOf(file);
  if (file.Failed) return false;
  // A file too short for a title block has none, and keeps its length.
  if (!info.HasTitle && size < FfeTitleOffset + TitleBlockSize) return true;
  uint8_t block[TitleBlockSize] = {};
  if (info.HasTitle) std::memcpy(block, info.TitleBlock, TitleBlockSize);
  return WriteDifferingBytes(file, FfeTitleOffset, block, TitleBlockSize);
}

std::string FfeFormatText(const ImageInfo&) { return "FFE composite "; }

std::vector<FieldPlace> FfeFieldPlaces(const ImageInfo&) {
  return {{FieldTitle, PartLoaded, FfeTitleOffset, TitleBlockSize, 0xFF}};
}

// Of the table's fields an FFE file states only the trainer, by its size.
bool FfeStates(const ImageInfo&, HeaderField field) { return field == FieldTrainer; }

// An FFE header declares no sizes: (b) everything after the header, less a
// trainer as the size shows it (the title lives in the header); (c) all of it.
std::vector<RomCandidate> FfeRomCandidates(const ImageInfo& info) {
  const int64_t data = std::max<int64_t>(int64_t{info.FileSize} - FfeHeaderSize, 0);
  const bool trainer = data % ChrPageSize != 0;
  const int64_t skip = trainer ? TrainerSize : 0;
  return {{RomBySize, {{info.FileName, FfeHeaderSize + skip, std::max<int64_t>(data - skip, 0)}}, trainer},
          {RomWholeData, {{info.FileName, FfeHeaderSize, data}}, false}};
}

const char* FfeWord(const ImageInfo&) { return "ffe"; }

}  // namespace

extern const ImageFormatModule FfeFormat = {
    FormatFfe,     ClaimsFfe,      ReadFfe,   WriteFfeHeader,   nullptr, TitleInHeader,
    FfeFormatText, FfeFieldPlaces, FfeStates, FfeRomCandidates, FfeWord,
};

}  // namespace cartola
