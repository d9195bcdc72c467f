// Tool i: the facts of many images for scripts. One JSON object per named
// file, in order, on a line of its own on standard output (JSON Lines);
// nothing is drawn. A file that is no image or cannot be read gets a line
// with its error, and a line of its own on standard error.
#include <string>
#include <utility>
#include <vector>

#include "image/archive_reader.h"
#include "image/file_services.h"
#include "image/header_fields.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/mappers.h"
#include "image/paths.h"
#include "platform/directory.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "screen/dialogs.h"
#include "tools/database/rom_facts.h"
#include "tools/json_text.h"
#include "tools/steps/walk_screen.h"
#include "tools/tools.h"

namespace cartola {

namespace {

constexpr int HeaderBytes = 16;

const char* FormatWord(const ImageInfo& info) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  return module ? module->Word(info) : "";
}

// The member of a field of the header field table.
const char* Key(HeaderField field) { return HeaderFieldOf(field).JsonKey; }

// The name as stored, and its bytes in hex beside it when they are not UTF-8
// (the name's string then has U+FFFD for them).
void PutName(JsonObject& object, const std::string& name) {
  Put(object, "name", JsonString(name));
  if (!IsUtf8(name)) {
    Put(object, "name_bytes", JsonString(HexBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size())));
  }
}

// The value of a field the format holds, else null.
std::string IfHeld(const ImageInfo& info, HeaderField field, const std::string& value) {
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
  Put(object, Key(FieldPrgRom), JsonNumber(rom.Prg));
  Put(object, Key(FieldChrRom), JsonNumber(rom.Chr));
  Put(object, Key(FieldMirroring),
      IfHeld(info, FieldMirroring, JsonString(info.Mirroring != 0 ? "vertical" : "horizontal")));
  Put(object, Key(FieldMapper), IfHeld(info, FieldMapper, JsonNumber(info.Mapper)));
  const int known = KnownMapperIndex(info.Mapper);
  Put(object, "mapper_name", known >= 0 ? IfHeld(info, FieldMapper, JsonString(KnownMappers[known].Name)) : JsonNull);
  Put(object, Key(FieldBattery), IfHeld(info, FieldBattery, JsonBool(info.Battery)));
  Put(object, Key(FieldTrainer), JsonBool(info.Trainer));
  Put(object, Key(FieldFourScreen), IfHeld(info, FieldFourScreen, JsonBool(info.FourScreen)));
}

void PutNes2Fields(const ImageInfo& info, JsonObject& object) {
  const bool nes2 = info.Format == FormatInes && info.Generation == InesNes2;
  const Nes2Fields& fields = info.Nes2Info;
  const auto number = [nes2](bool shown, int64_t value) { return nes2 && shown ? JsonNumber(value) : JsonNull; };
  Put(object, Key(FieldSubmapper), number(true, fields.Submapper));
  Put(object, Key(FieldPrgRam), number(true, fields.PrgRamBytes));
  Put(object, Key(FieldPrgNvram), number(true, fields.PrgNvramBytes));
  Put(object, Key(FieldChrRam), number(true, fields.ChrRamBytes));
  Put(object, Key(FieldChrNvram), number(true, fields.ChrNvramBytes));
  Put(object, Key(FieldTiming), number(true, fields.Timing));
  Put(object, Key(FieldConsoleType), number(true, fields.ConsoleType));
  const bool vs = fields.ConsoleType == ConsoleVsSystem;
  Put(object, Key(FieldVsPpu), number(vs, fields.ConsoleDetail & 0x0F));
  Put(object, Key(FieldVsHardware), number(vs, fields.ConsoleDetail >> 4));
  Put(object, Key(FieldExtendedConsole), number(fields.ConsoleType == ConsoleExtended, fields.ConsoleDetail & 0x0F));
  Put(object, Key(FieldMiscRoms), number(true, fields.MiscRoms));
  Put(object, Key(FieldExpansionDevice), number(true, fields.ExpansionDevice));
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
  Put(object, Key(FieldTitle), TitleValue(info));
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

// The same line, its error said on standard error just before it.
void AddFailureLine(FactsLines& lines, const std::string& name, const std::string& size, const std::string& message) {
  AddFactsLine(lines, FailureLine(name, size, message), StandardErrorLine(message));
}

// The line of the file as named; false when it is no image or cannot be read
// (where its ROM cannot be, FinishFactsLines tells). A walk passes over the
// files that are no image: no line, and no failure.
bool AddFileFacts(FactsLines& lines, const std::string& fileName, bool inWalk = false) {
  ImageInfo info;
  info.FileName = fileName;
  const FileError openFailure = LoadImageFile(info);
  if (openFailure != FileOk) {
    AddFailureLine(lines, fileName, JsonNull, LoadFailureText(openFailure, NameWithProblem(info.FileName)));
    return false;
  }
  if (info.Format == FormatNone) {
    JsonObject object;
    PutName(object, info.FileName);
    Put(object, "size", JsonNumber(info.FileSize));
    Put(object, "format", JsonString("headerless"));
    if (PutHeaderlessFacts(info, ReadyFactsDatabase(lines), object)) {
      AddFactsLine(lines, Line(object), "");
      return true;
    }
    if (inWalk) return true;
    AddFailureLine(lines, info.FileName, JsonNumber(info.Loaded.Size), "Not a Nintendo image file: " + info.FileName);
    return false;
  }
  const std::string unreadable = "Cannot read file: " + info.FileName;
  JsonObject object;
  if (!ImageObject(info, object)) {
    AddFailureLine(lines, info.FileName, JsonNumber(info.FileSize), unreadable);
    return false;
  }
  AddImageFacts(lines, info, std::move(object), FailureLine(info.FileName, JsonNumber(info.FileSize), unreadable),
                StandardErrorLine(unreadable));
  return true;
}

// The lines of every image of a walk; the files that are no image are
// passed over. False when an image, an archive or a folder of the walk
// cannot be read (each named on standard error, by its path from `from`).
bool WalkLines(FactsLines& lines, const std::vector<WalkedName>& names, const std::vector<std::string>& unreadable,
               const std::string& from) {
  bool allRead = true;
  for (const WalkedName& name : names) allRead = AddFileFacts(lines, name.Path, true) && allRead;
  for (const std::string& name : unreadable) AddFactsLine(lines, "", StandardErrorLine("cannot read " + from + name));
  return allRead && unreadable.empty();
}

// A folder named: the images in it and in every folder below, each named by
// its path from where the folder was named.
bool FolderLines(FactsLines& lines, const std::string& folder) {
  std::vector<WalkedName> names;
  std::vector<std::string> unreadable;
  const bool rootRead = NamesBelow(folder, names, unreadable);
  if (!rootRead) AddFactsLine(lines, "", StandardErrorLine("Cannot read directory: " + folder));
  const std::string from = folder == "." ? "" : folder.back() == '/' ? folder : folder + "/";
  return WalkLines(lines, names, unreadable, from) && rootRead;
}

// An archive named: a line for each image in it; one with its error when
// it cannot be read.
bool ArchiveLines(FactsLines& lines, const std::string& archive) {
  std::vector<std::string> members;
  std::string problem;
  if (!ListArchive(archive, members, problem)) {
    AddFailureLine(lines, archive, JsonNull, "Cannot read archive: " + archive + " (" + problem + ")");
    return false;
  }
  std::vector<WalkedName> names;
  for (const std::string& member : members) names.push_back({archive + "#" + member, ""});
  return WalkLines(lines, names, {}, "");
}

}  // namespace

void RunImageFacts(const std::vector<std::string>& fileNames) {
  FactsDatabase database;
  const std::string problem = StartFactsDatabase(database);
  if (!problem.empty()) ErrorBox(problem);
  bool allImages = true;
  FactsLines lines(database);
  const ArchiveKeptOpen keptOpen;  // an archive's members come in its order
  for (const std::string& name : fileNames) {
    if (IsFolder(name)) {
      allImages = FolderLines(lines, name) && allImages;
    } else if (HasArchiveExtension(name) && FileExists(name)) {
      allImages = ArchiveLines(lines, name) && allImages;
    } else {
      allImages = AddFileFacts(lines, name) && allImages;
    }
    if (!StandardStreamFailure().empty()) break;  // the rest has nowhere to go
  }
  allImages = FinishFactsLines(lines) && allImages;
  StopProgram(allImages ? ExitDone : ExitFailed);
}

}  // namespace cartola
