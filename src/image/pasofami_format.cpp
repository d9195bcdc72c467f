// The Pasofami module: a set of files beside each other, found by its .prm
// parameter file (mirroring and battery as characters of its first line),
// with the program in .prg (a trainer first when its size shows one), the
// character data in .chr and the title in .nam.
#include <algorithm>
#include <cstring>

#include "image/format_io.h"
#include "image/image_formats.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/file_access.h"

namespace cartola {

namespace {

constexpr int PrmMirroringColumn = 0;
constexpr int PrmBatteryColumn = 14;

bool IsParameterFileName(const std::string& name) {
  std::string extension = PathExt(name);
  for (char& ch : extension) ch = LowerChar(ch);
  return extension == ".prm";
}

bool ClaimsSet(const FileStart& start) {
  return start.Read == InesHeaderSize && IsParameterFileName(start.Name) &&
         FileExists(CompanionName(start.Name, ".prg"));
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

void ReadTitleFile(ImageInfo& info, const std::string& namName, int64_t& total) {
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

void ReadSet(ImageInfo& info, ByteFile&, int64_t prmSize) {
  int64_t total = prmSize;

  const std::string line = FirstLineOf(info.FileName);
  if (line.size() > PrmMirroringColumn && line[PrmMirroringColumn] == 'V') info.Mirroring = 1;
  if (line.size() > PrmBatteryColumn && line[PrmBatteryColumn] == 'E') info.Battery = true;

  const int64_t prg = std::max<int64_t>(CompanionSize(CompanionName(info.FileName, ".prg")), 0);
  total += prg;
  info.PrgPages = static_cast<int32_t>(prg / PrgPageSize);
  info.Trainer = prg == static_cast<int64_t>(info.PrgPages) * PrgPageSize + TrainerSize;
  if (prg != 0 && info.PrgPages == 0) info.PrgPages = 1;
  if (!info.Trainer) KeepSizeInsidePage(prg, PrgPageSize, info.PrgPages, info.Nes2Info.PrgRomBytes);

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
  if (FileExists(namName)) ReadTitleFile(info, namName, total);
  info.FileSize = ToFileSize(total);
  if (total > LargestImageFile) info.Format = FormatNone;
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

std::string SetFormatText(const ImageInfo&) { return "Pasofami split"; }

std::vector<FieldPlace> SetFieldPlaces(const ImageInfo&) {
  return {{FieldTitle, PartTitleFile, 0, TitleBlockSize, 0xFF},
          {FieldMirroring, PartLoaded, PrmMirroringColumn, 1, 0xFF},
          {FieldBattery, PartLoaded, PrmBatteryColumn, 1, 0xFF}};
}

}  // namespace

extern const ImageFormatModule PasofamiFormat = {
    FormatPasofami, ClaimsSet, ReadSet, WritePrmFile, ".prm", TitleInTitleFile, SetFormatText, SetFieldPlaces,
};

}  // namespace cartola
