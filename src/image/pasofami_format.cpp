// The Pasofami module: a set of files beside each other, found by its .prm
// parameter file (mirroring and battery as characters of its first line),
// with the program in .prg (a trainer first when its size shows one), the
// character data in .chr and the title in .nam.
#include <algorithm>
#include <cstring>

#include "image/format_io.h"
#include "image/header_fields.h"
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

// A regular file has the companion's name (found without regard to case):
// readable or not, it is part of the set.
bool CompanionThere(const std::string& name) {
  FileStatus status;
  return FileSystemInUse().Stat(ResolveFileName(name), Links::Follow, status) == FileOk &&
         status.Kind == FileKind::Regular;
}

bool ClaimsSet(const FileStart& start) {
  return start.Read == InesHeaderSize && IsParameterFileName(start.Name) &&
         CompanionThere(CompanionName(start.Name, ".prg"));
}

// Opens a companion that is there. When it cannot be opened, the record
// names it as the file that could not be read (its code left pending for
// the loader) and false comes back.
bool OpenCompanion(ImageInfo& info, ByteFile& file, const std::string& name) {
  OpenFile(file, name);
  if (IsOpen(file)) return true;
  info.Unreadable = ResolveFileName(name);
  return false;
}

// The size of a companion file (a look at it, no open), or -1 when it is not
// there or cannot be read; one that is there but cannot be read is named in
// the record as the file that could not be read.
int64_t CompanionSize(ImageInfo& info, const std::string& name) {
  const int64_t size = ReadableFileSize(name);
  if (size < 0 && CompanionThere(name)) info.Unreadable = ResolveFileName(name);
  return size;
}

// The first line of the parameter file (up to its first CR or LF, at most
// 255 characters), read through the loader's bytes, so that the file is not
// opened a second time.
std::string FirstLineOf(ImageBytes& prm) {
  char start[255];
  int64_t moved = 0;
  prm.ReadAt(0, start, sizeof start, moved);
  TakeFileError();
  std::string line(start, static_cast<size_t>(moved));
  return line.substr(0, line.find_first_of("\r\n"));
}

void ReadTitleFile(ImageInfo& info, const std::string& namName, int64_t& total) {
  std::memset(info.TitleBlock, 0, TitleBlockSize);
  ByteFile file;
  if (!OpenCompanion(info, file, namName)) return;
  total += FileSizeOf(file);
  int32_t moved = 0;
  ReadBytes(file, info.TitleBlock, TitleBlockSize, &moved);
  const bool read = !file.Failed;
  CloseFile(file);
  if (!read) {
    info.Unreadable = file.Name;
    return;
  }
  TakeFileError();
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

bool ReadSet(ImageInfo& info, ImageBytes& prm) {
  int64_t total = prm.Size;

  const std::string line = FirstLineOf(prm);
  if (line.size() > PrmMirroringColumn && line[PrmMirroringColumn] == 'V') info.Mirroring = 1;
  if (line.size() > PrmBatteryColumn && line[PrmBatteryColumn] == 'E') info.Battery = true;

  const std::string prgName = CompanionName(info.FileName, ".prg");
  int64_t prg = CompanionSize(info, prgName);
  if (!info.Unreadable.empty()) return true;
  if (prg < 0) prg = 0;  // not there
  total += prg;
  info.PrgPages = static_cast<int32_t>(prg / PrgPageSize);
  info.Trainer = prg == static_cast<int64_t>(info.PrgPages) * PrgPageSize + TrainerSize;
  if (prg != 0 && info.PrgPages == 0) info.PrgPages = 1;
  if (!info.Trainer) KeepSizeInsidePage(prg, PrgPageSize, info.PrgPages, info.Nes2Info.PrgRomBytes);

  const std::string chrName = CompanionName(info.FileName, ".chr");
  const int64_t chr = CompanionSize(info, chrName);
  if (!info.Unreadable.empty()) return true;
  if (chr >= 0) {
    info.ChrPages = static_cast<int32_t>(chr / ChrPageSize);
    total += chr;
    if (chr != 0 && info.ChrPages == 0) info.ChrPages = 1;
    KeepSizeInsidePage(chr, ChrPageSize, info.ChrPages, info.Nes2Info.ChrRomBytes);
  }

  ClearTitle(info);
  const std::string namName = CompanionName(info.FileName, ".nam");
  if (CompanionThere(namName)) ReadTitleFile(info, namName, total);
  info.FileSize = ToFileSize(total);
  if (total > LargestImageFile) info.Format = FormatNone;
  return true;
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

// A .prm is rewritten only as far as this; a longer one whose first line
// must grow is refused.
constexpr int64_t LargestPrmRewrite = 1 << 20;

// Sets the character at `column` of the first line (ending at `lineEnd`) to
// `onChar` or `offChar`, but only when what the text says differs from `on`;
// a line too short for the column is padded with spaces in front of its end.
void PutPrmField(std::string& text, size_t& lineEnd, size_t column, bool on, char onChar, char offChar) {
  const bool now = lineEnd > column && text[column] == onChar;
  if (now == on) return;
  if (lineEnd > column) {
    text[column] = on ? onChar : offChar;
    return;
  }
  text.insert(lineEnd, std::string(column - lineEnd, ' ') + onChar);
  lineEnd = column + 1;
}

// The record's mirroring and battery laid over the characters of the .prm's
// first line; every other byte (the other columns and lines, comments, the
// end byte) stays, and only characters that change are written.
bool LayFieldsOverPrm(const ImageInfo& info, ByteFile& file, int64_t size) {
  std::string text(static_cast<size_t>(std::min(size, LargestPrmRewrite)), '\0');
  int32_t read = 0;
  SeekFile(file, 0);
  ReadBytes(file, &text[0], static_cast<int32_t>(text.size()), &read);
  if (file.Failed || read != static_cast<int32_t>(text.size())) return false;
  const size_t lineEndAt = std::min(text.find_first_of("\r\n"), text.size());
  size_t lineEnd = lineEndAt;
  PutPrmField(text, lineEnd, PrmMirroringColumn, info.Mirroring != 0, 'V', 'H');
  PutPrmField(text, lineEnd, PrmBatteryColumn, info.Battery, 'E', ' ');
  if (lineEnd != lineEndAt && size > LargestPrmRewrite) return false;
  return WriteDifferingBytes(file, 0, text.data(), static_cast<int32_t>(text.size()));
}

// A new .prm gets the whole text; an existing one only its fields.
bool WritePrmFile(const ImageInfo& info, ByteFile& file) {
  if (!IsNewFile(file)) {
    const int64_t size = FileSizeOf(file);
    return !file.Failed && LayFieldsOverPrm(info, file, size);
  }
  const std::string text = PrmText(info);
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t written = 0;
  WriteBytes(file, text.data(), length, &written);
  return written == length && !FileErrorPending();
}

std::string SetFormatText(const ImageInfo&) { return "Pasofami split"; }

std::vector<FieldPlace> SetFieldPlaces(const ImageInfo&) {
  return {{FieldTitle, PartTitleFile, 0, TitleBlockSize, 0xFF},
          {FieldMirroring, PartLoaded, PrmMirroringColumn, 1, 0xFF},
          {FieldBattery, PartLoaded, PrmBatteryColumn, 1, 0xFF}};
}

// A set states its ROM sizes and trainer by its files' sizes, its mirroring
// and battery in the .prm.
bool SetStates(const ImageInfo&, HeaderField field) {
  return field == FieldPrgRom || field == FieldChrRom || field == FieldMirroring || field == FieldBattery ||
         field == FieldTrainer;
}

// A set declares no sizes: (b) the .prg, less a trainer its size shows, then
// the .chr; (c) both whole.
std::vector<RomCandidate> SetRomCandidates(const ImageInfo& info) {
  const std::string prg = CompanionName(info.FileName, ".prg");
  const int64_t prgSize = FileSizeNamed(prg);
  const bool trainer = prgSize % PrgPageSize == TrainerSize;
  const int64_t skip = trainer ? TrainerSize : 0;
  RomCandidate bySize{RomBySize, {{prg, skip, prgSize - skip}}, trainer};
  RomCandidate whole{RomWholeData, {{prg, 0, prgSize}}, false};
  const std::string chr = CompanionName(info.FileName, ".chr");
  if (FileExists(chr)) {
    const RomPiece chrPiece{chr, 0, FileSizeNamed(chr)};
    bySize.Pieces.push_back(chrPiece);
    whole.Pieces.push_back(chrPiece);
  }
  return {bySize, whole};
}

const char* SetWord(const ImageInfo&) { return "pasofami"; }

}  // namespace

extern const ImageFormatModule PasofamiFormat = {
    FormatPasofami, ClaimsSet,      ReadSet,   WritePrmFile,     ".prm",  TitleInTitleFile,
    SetFormatText,  SetFieldPlaces, SetStates, SetRomCandidates, SetWord,
};

}  // namespace cartola
