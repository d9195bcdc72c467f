// The image loader: which layout a file has and every field of its record.
#include <algorithm>
#include <cstring>
#include <limits>

#include "image/file_services.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/command_line.h"
#include "platform/file_access.h"

namespace cartola {

uint8_t TransferBuffer[TransferBufferSize];

namespace {

// File sizes are kept in 64 bits and stored in the record's 32-bit field.
int32_t ToFileSize(int64_t size) {
  return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}

bool IsJoinCommandLine() {
  if (ArgumentCount() != 2) return false;
  std::string first = Argument(1);
  return first == "j" || first == "J";
}

// Opens `name` for reading and takes the code; true when it is open.
bool OpenAndTake(ByteFile& file, const std::string& name) {
  OpenFile(file, name);
  TakeFileError();
  return IsOpen(file);
}

// Reads 128 bytes at `offset`; true (and the block filled) when all arrived.
bool ReadTitleBlockAt(ByteFile& file, int64_t offset, uint8_t block[TitleBlockSize]) {
  uint8_t read[TitleBlockSize];
  int32_t moved = 0;
  SeekFile(file, offset);
  ReadBytes(file, read, TitleBlockSize, &moved);
  TakeFileError();
  if (moved != TitleBlockSize) return false;
  std::memcpy(block, read, TitleBlockSize);
  return true;
}

void SetTitle(ImageInfo& info) {
  info.HasTitle = true;
  info.Title = TitleFromBlock(info.TitleBlock);
}

void ClearTitle(ImageInfo& info) {
  info.HasTitle = false;
  info.Title.clear();
}

void ReadInesFields(ImageInfo& info, ByteFile& file, int64_t size) {
  info.Format = FormatInes;
  info.FileSize = ToFileSize(size);
  ReadInesHeader(info, TransferBuffer, size);
  ClearTitle(info);
  if (SizeShowsInesTitle(size, info.Trainer) && size >= TitleBlockSize &&
      ReadTitleBlockAt(file, size - TitleBlockSize, info.TitleBlock))
    SetTitle(info);
}

// A file that also passed the iNES test keeps nothing of that header.
void ForgetInesHeader(ImageInfo& info) {
  std::memset(info.LoadedHeader, 0, sizeof info.LoadedHeader);
  info.Nes2 = false;
  info.Nes2Info = Nes2Fields{};
}

void ReadFfeFields(ImageInfo& info, ByteFile& file, int64_t size) {
  info.Format = FormatFfe;
  ForgetInesHeader(info);
  info.FileSize = ToFileSize(size);
  info.Trainer = (size - FfeHeaderSize) % ChrPageSize != 0;
  info.Mirroring = 0;
  info.Battery = false;
  info.FourScreen = false;
  info.Mapper = 0;
  info.PrgPages = static_cast<int32_t>(size / PrgPageSize);
  info.ChrPages = 0;
  ClearTitle(info);
  if (!ReadTitleBlockAt(file, FfeTitleOffset, info.TitleBlock)) return;
  bool anyByte = std::any_of(info.TitleBlock, info.TitleBlock + TitleBlockSize, [](uint8_t b) { return b != 0; });
  if (anyByte) SetTitle(info);
}

// The size of a companion file, or -1 when it cannot be opened for reading
// (a look at it, no open).
int64_t CompanionSize(const std::string& name) { return ReadableFileSize(name); }

std::string FirstLineOf(const std::string& name) {
  std::string line = "H";
  TextFile text;
  OpenTextFile(text, name);
  if (TakeFileError() == 0 && IsOpen(text)) {
    line = ReadTextLine(text);
    CloseTextFile(text);
  }
  TakeFileError();
  return line;
}

void ReadPasofamiTitle(ImageInfo& info, const std::string& namName, int64_t& total) {
  std::memset(info.TitleBlock, 0, TitleBlockSize);
  ByteFile file;
  if (OpenAndTake(file, namName)) {
    total += FileSizeOf(file);
    int32_t moved = 0;
    ReadBytes(file, info.TitleBlock, TitleBlockSize, &moved);
    CloseFile(file);
    TakeFileError();
  }
  SetTitle(info);
}

// A set's file that ends inside a page (the split of an NES 2.0 image with a
// size in the exponent form) keeps its size to the byte, its pages counted as
// NES 2.0 counts them, where such a header can say the size: a join then
// copies it exactly. Other files count whole pages.
void KeepSizeInsidePage(int64_t bytes, int32_t pageSize, int32_t& pages, int64_t& exactBytes) {
  uint8_t sizeByte = 0;
  uint8_t nibble = 0;
  if (bytes % pageSize == 0 || !EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble)) return;
  exactBytes = bytes;
  pages = PagesOfRom(bytes, pageSize);
}

void ReadPasofamiFields(ImageInfo& info, int64_t prmSize) {
  info.Format = FormatPasofami;
  ForgetInesHeader(info);
  info.Trainer = info.Battery = info.FourScreen = false;
  info.Mirroring = 0;
  info.Mapper = 0;
  int64_t total = prmSize;

  const std::string line = FirstLineOf(info.FileName);
  if (!line.empty() && line[0] == 'V') info.Mirroring = 1;
  if (line.size() >= 15 && line[14] == 'E') info.Battery = true;

  const int64_t prg = std::max<int64_t>(CompanionSize(CompanionName(info.FileName, ".prg")), 0);
  total += prg;
  info.PrgPages = static_cast<int32_t>(prg / PrgPageSize);
  info.Trainer = prg == static_cast<int64_t>(info.PrgPages) * PrgPageSize + TrainerSize;
  if (prg != 0 && info.PrgPages == 0) info.PrgPages = 1;
  if (!info.Trainer) KeepSizeInsidePage(prg, PrgPageSize, info.PrgPages, info.Nes2Info.PrgRomBytes);

  info.ChrPages = 0;
  const std::string chrName = CompanionName(info.FileName, ".chr");
  const int64_t chr = CompanionSize(chrName);
  if (chr >= 0) {
    info.ChrPages = static_cast<int32_t>(chr / ChrPageSize);
    total += chr;
    if (chr != 0 && info.ChrPages == 0) info.ChrPages = 1;
    KeepSizeInsidePage(chr, ChrPageSize, info.ChrPages, info.Nes2Info.ChrRomBytes);
  }

  ClearTitle(info);
  const std::string namName = CompanionName(info.FileName, ".nam");
  if (FileExists(namName)) ReadPasofamiTitle(info, namName, total);
  info.FileSize = ToFileSize(total);
  if (total > LargestImageFile) info.Format = FormatNone;
}

bool IsParameterFileName(const std::string& name) {
  std::string extension = PathExt(name);
  for (char& ch : extension) ch = LowerChar(ch);
  return extension == ".prm";
}

}  // namespace

std::string TitleFromBlock(const uint8_t block[TitleBlockSize]) {
  std::string title;
  for (int i = 0; i < TitleBlockSize; ++i) {
    uint8_t byte = block[i];
    if (byte == 0x0D || byte == 0x0A || byte == 0x1A) break;
    title += static_cast<char>(byte);
  }
  return title;
}

bool LoadImageInfo(ImageInfo& info, FileError* openFailure) {
  if (PathExt(info.FileName).empty()) info.FileName += IsJoinCommandLine() ? ".prm" : ".nes";
  return LoadImageFile(info, openFailure);
}

bool LoadImageFile(ImageInfo& info, FileError* openFailure) {
  ByteFile file;
  OpenFile(file, info.FileName);
  const int openError = TakeFileError();
  if (openFailure) *openFailure = static_cast<FileError>(openError);
  if (!IsOpen(file)) return false;
  int32_t moved = 0;
  ReadBytes(file, TransferBuffer, InesHeaderSize, &moved);
  if (file.Failed) {
    if (openFailure) *openFailure = static_cast<FileError>(TakeFileError());
    CloseFile(file);
    TakeFileError();
    return false;
  }

  ImageInfo fresh;
  fresh.FileName = file.Name;  // as stored on disk
  fresh.Loaded = file.Opened;
  info = fresh;
  const int64_t size = FileSizeOf(file);
  if (moved == InesHeaderSize && size <= LargestImageFile) {
    if (std::memcmp(TransferBuffer, InesSignature, sizeof InesSignature) == 0) ReadInesFields(info, file, size);
    if (TransferBuffer[FfeSignatureOffset] == FfeSignature[0] &&
        TransferBuffer[FfeSignatureOffset + 1] == FfeSignature[1])
      ReadFfeFields(info, file, size);
  }
  CloseFile(file);
  TakeFileError();

  if (moved == InesHeaderSize && IsParameterFileName(info.FileName) &&
      FileExists(CompanionName(info.FileName, ".prg")))
    ReadPasofamiFields(info, size);
  return true;
}

}  // namespace cartola
