// Tool i: the facts of many images for scripts. One JSON object per named
// file, in order, on a line of its own on standard output (JSON Lines);
// nothing is drawn. A file that is no image or cannot be read gets a line
// with its error, and a line of its own on standard error.
#include <string>
#include <utility>
#include <vector>

#include "image/file_services.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/mappers.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "screen/dialogs.h"
#include "tools/facts_lines.h"
#include "tools/hex_text.h"
#include "tools/json_text.h"
#include "tools/rom_facts.h"
#include "tools/tools.h"

#include "tools/load_failure.h"

namespace cartola {

namespace {

constexpr int HeaderBytes = 16;

const char* FormatWord(const ImageInfo& info) {
  switch (info.Format) {
    case FormatFfe: return "ffe";
    case FormatPasofami: return "pasofami";
    default: break;
  }
  switch (info.Generation) {
    case InesNes2: return "nes2";
    case InesArchaic: return "ines-archaic";
    default: return "ines";
  }
}

// The name as stored, and its bytes in hex beside it when they are not UTF-8
// (the name's string then has U+FFFD for them).
void PutName(JsonObject& object, const std::string& name) {
  Put(object, "name", JsonString(name));
  if (!IsUtf8(name)) {
    Put(object, "name_bytes", JsonString(HexBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size())));
  }
}

// The value of a field the format holds, else null.
std::string IfHeld(const ImageInfo& info, ImageField field, const std::string& value) {
  return HoldsField(info, field) ? value : JsonNull;
}

// The title block's padding of zero bytes is no part of the title.
std::string TitleValue(const ImageInfo& info) {
  if (!info.HasTitle) return JsonNull;
  std::string title = info.Title;
  while (!title.empty() && title.back() == '\0') title.pop_back();
  return JsonTitle(title);
}

// The first 16 bytes of an iNES or FFE file (a set has no header bytes).
// False when they cannot be read.
bool HeaderValue(const ImageInfo& info, std::string& value) {
  value = JsonNull;
  if (info.Format == FormatPasofami) return true;
  if (info.Format == FormatInes) {
    value = JsonString(HexBytes(info.LoadedHeader, HeaderBytes));
    return true;
  }
  uint8_t bytes[HeaderBytes] = {};
  ByteFile file;
  OpenFile(file, info.FileName);
  ReadBytes(file, bytes, HeaderBytes);
  const bool read = IsOpen(file) && !file.Failed;
  CloseFile(file);
  TakeFileError();
  if (read) value = JsonString(HexBytes(bytes, HeaderBytes));
  return read;
}

void PutClassicFields(const ImageInfo& info, JsonObject& object) {
  const RomSizes rom = RomSizesOf(info);
  Put(object, "prg_rom_bytes", JsonNumber(rom.Prg));
  Put(object, "chr_rom_bytes", JsonNumber(rom.Chr));
  Put(object, "mirroring",
      IfHeld(info, FieldMirroring, JsonString(info.Mirroring != 0 ? "vertical" : "horizontal")));
  Put(object, "mapper", IfHeld(info, FieldMapper, JsonNumber(info.Mapper)));
  const int known = KnownMapperIndex(info.Mapper);
  Put(object, "mapper_name",
      known >= 0 ? IfHeld(info, FieldMapper, JsonString(KnownMappers[known].Name)) : JsonNull);
  Put(object, "battery", IfHeld(info, FieldBattery, JsonBool(info.Battery)));
  Put(object, "trainer", JsonBool(info.Trainer));
  Put(object, "four_screen", IfHeld(info, FieldFourScreen, JsonBool(info.FourScreen)));
}

void PutNes2Fields(const ImageInfo& info, JsonObject& object) {
  const bool nes2 = info.Format == FormatInes && info.Generation == InesNes2;
  const Nes2Fields& fields = info.Nes2Info;
  const auto number = [nes2](bool shown, int64_t value) { return nes2 && shown ? JsonNumber(value) : JsonNull; };
  Put(object, "submapper", number(true, fields.Submapper));
  Put(object, "prg_ram_bytes", number(true, fields.PrgRamBytes));
  Put(object, "prg_nvram_bytes", number(true, fields.PrgNvramBytes));
  Put(object, "chr_ram_bytes", number(true, fields.ChrRamBytes));
  Put(object, "chr_nvram_bytes", number(true, fields.ChrNvramBytes));
  Put(object, "timing", number(true, fields.Timing));
  Put(object, "console_type", number(true, fields.ConsoleType));
  const bool vs = fields.ConsoleType == ConsoleVsSystem;
  Put(object, "vs_ppu", number(vs, fields.ConsoleDetail & 0x0F));
  Put(object, "vs_hardware", number(vs, fields.ConsoleDetail >> 4));
  Put(object, "extended_console_type", number(fields.ConsoleType == ConsoleExtended, fields.ConsoleDetail & 0x0F));
  Put(object, "misc_roms", number(true, fields.MiscRoms));
  Put(object, "expansion_device", number(true, fields.ExpansionDevice));
}

void PutInesOneFields(const ImageInfo& info, JsonObject& object) {
  const bool one = info.Format == FormatInes && info.Generation == InesOne;
  const InesOneFields fields = InesOneFieldsOf(info);
  Put(object, "vs_unisystem", one ? JsonBool((fields.Console & 0x01) != 0) : JsonNull);
  Put(object, "playchoice10", one ? JsonBool((fields.Console & 0x02) != 0) : JsonNull);
  Put(object, "prg_ram_units", one ? JsonNumber(fields.PrgRamUnits) : JsonNull);
  Put(object, "tv_system", one ? JsonString(fields.Pal ? "pal" : "ntsc") : JsonNull);
  Put(object, "byte_10", one ? JsonNumber(fields.Flags10) : JsonNull);
}

// The object of an image but for its ROM facts. False when a part of it
// cannot be read.
bool ImageObject(const ImageInfo& info, JsonObject& object) {
  PutName(object, info.FileName);
  Put(object, "size", JsonNumber(info.FileSize));
  Put(object, "format", JsonString(FormatWord(info)));
  std::string header;
  if (!HeaderValue(info, header)) return false;
  Put(object, "header", header);
  Put(object, "title", TitleValue(info));
  Put(object, "missing_bytes", info.Format == FormatInes ? JsonNumber(InesMissingBytes(info)) : JsonNull);
  PutClassicFields(info, object);
  PutNes2Fields(info, object);
  PutInesOneFields(info, object);
  return true;
}

// The line of a file that is no image or cannot be read.
std::string FailureLine(const std::string& name, const std::string& size, const std::string& message) {
  JsonObject object;
  PutName(object, name);
  Put(object, "size", size);
  Put(object, "format", JsonNull);
  Put(object, "error", JsonString(message));
  return Line(object);
}

// The same line, and its error for standard error.
void AddFailureLine(FactsLines& lines, const std::string& name, const std::string& size, const std::string& message) {
  AddFactsLine(lines, FailureLine(name, size, message), StandardErrorLine(message));
}

// The line of the file as named; false when it is no image or cannot be read
// (its ROM's reading is told by FinishFactsLines).
bool AddFileFacts(FactsLines& lines, const std::string& fileName, const FactsDatabase& database) {
  ImageInfo info;
  info.FileName = fileName;
  FileError openFailure = FileOk;
  if (!LoadImageFile(info, &openFailure)) {
    AddFailureLine(lines, fileName, JsonNull, LoadFailureText(openFailure, info.FileName));
    return false;
  }
  if (info.Format == FormatNone) {
    AddFailureLine(lines, info.FileName, JsonNumber(info.Loaded.Size), "Not a Nintendo image file: " + info.FileName);
    return false;
  }
  JsonObject object;
  const std::string unreadable = "Cannot read file: " + info.FileName;
  if (!ImageObject(info, object)) {
    AddFailureLine(lines, info.FileName, JsonNumber(info.FileSize), unreadable);
    return false;
  }
  AddImageFacts(lines, info, database, std::move(object),
                FailureLine(info.FileName, JsonNumber(info.FileSize), unreadable), StandardErrorLine(unreadable));
  return true;
}

}  // namespace

void RunImageFacts(const std::vector<std::string>& fileNames) {
  FactsDatabase database;
  const std::string problem = LoadFactsDatabase(database);
  if (!problem.empty()) ErrorBox(problem);
  bool allImages = true;
  FactsLines lines;
  for (const std::string& name : fileNames) allImages = AddFileFacts(lines, name, database) && allImages;
  allImages = FinishFactsLines(lines) && allImages;
  StopProgram(allImages ? ExitDone : ExitFailed);
}

}  // namespace cartola
