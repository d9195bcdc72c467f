// The information table of one image: ten labelled rows for an iNES image,
// eight for FFE and Pasofami, in blue with the highlighted row in red.
#include "tools/steps/info_table.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image/header_fields.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/mappers.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/pending_error.h"

namespace cartola {

namespace {

struct InfoRow {
  int Highlight;           // the highlight value that paints this row red; 0 none
  std::string_view Label;  // a literal, or a field's label of PaddedLabel
  std::string Value;
};

// A byte count as a signed 32-bit number, wrapping as the record's 32-bit
// counts do.
std::string BytesText(int64_t bytes) {
  return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(bytes))));
}

std::string FormatText(const ImageInfo& info) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  return module ? module->FormatText(info) : "";
}

std::string CharacterSizeText(int32_t chrPages, int64_t chrBytes) {
  if (chrPages <= 0) return "(none)                        ";
  return BytesText(chrBytes) + " bytes (" + std::to_string(chrPages) + " x 8kb pages)     ";
}

constexpr int LabelWidth = 20;

// The file name row must stay one row, or a long path would push the table
// (and the editor's form below it) down and scroll the banner away: a name too
// long for the text window shows its end, after "...".
std::string FileNameText(const std::string& fileName, int32_t size) {
  const std::string name = Utf8ToCp437(fileName);  // one cell per character
  const std::string sizeText = " (" + std::to_string(size) + " bytes)";
  const TextWindow window = CurrentTextWindow();
  const long room = (window.Right - window.Left + 1) - LabelWidth - static_cast<long>(sizeText.size());
  if (room > 3 && static_cast<long>(name.size()) > room)
    return "..." + name.substr(name.size() - static_cast<size_t>(room - 3)) + sizeText;
  return name + sizeText;
}

// A field's screen label padded to the labels' width (made once).
std::string_view PaddedLabel(HeaderField field) {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> padded;
    for (const HeaderFieldRow& row : HeaderFields) {
      padded.emplace_back(row.ScreenLabel ? row.ScreenLabel : "");  // some fields have none
      padded.back().resize(LabelWidth, ' ');
    }
    return padded;
  }();
  return labels[field];
}

// A field's row: its highlight, and its padded screen label.
InfoRow FieldRow(HeaderField field, std::string value) {
  return {HighlightOf(field), PaddedLabel(field), std::move(value)};
}

// Whether the table drawn again over itself with `highlight`, `previous`
// highlighted on the screen, writes the row of `highlight` (WriteRows).
bool RowWritten(int rowHighlight, int highlight, int previous) {
  return previous == 0 || (rowHighlight != 0 && (rowHighlight == highlight || rowHighlight == previous));
}

// The rows, with the values of only those written (RowWritten).
std::vector<InfoRow> TableRows(const ImageInfo& info, int highlight, int previous) {
  const uint32_t held = FieldsHeld(info);
  std::vector<InfoRow> rows;
  rows.reserve(10);
  const auto row = [&](int rowHighlight, std::string_view label, const auto& value) {
    rows.push_back({rowHighlight, label, RowWritten(rowHighlight, highlight, previous) ? value() : std::string()});
  };
  const auto field = [&](HeaderField which, const auto& value) { row(HighlightOf(which), PaddedLabel(which), value); };
  row(0, "Filename            ", [&] { return FileNameText(info.FileName, info.FileSize); });
  field(FieldTitle, [&] { return info.Title.empty() ? std::string("(none)") : info.Title.substr(0, 55); });
  row(0, "Image format        ", [&] { return FormatText(info); });
  const RomSizes rom = RomSizesOf(info);
  field(FieldPrgRom, [&] {
    return BytesText(rom.Prg) + " bytes (" + std::to_string(info.PrgPages) + " x 16kb pages)          ";
  });
  field(FieldChrRom, [&] { return CharacterSizeText(info.ChrPages, rom.Chr); });
  field(FieldMirroring, [&] { return std::string(info.Mirroring != 0 ? "Vertical  " : "Horizontal "); });
  if ((held >> FieldMapper) & 1) field(FieldMapper, [&] { return BankModeText(info.Mapper); });
  field(FieldBattery, [&] { return std::string(info.Battery ? "In use" : "(none) "); });
  field(FieldTrainer, [&] { return std::string(info.Trainer ? "In use" : "(none) "); });
  if ((held >> FieldFourScreen) & 1)
    field(FieldFourScreen, [&] { return std::string(info.FourScreen ? "Layout in use" : "(none)       "); });
  return rows;
}

// With `previous` non-zero the rows are on the screen already, that one
// highlighted: only it and the `highlight` row are written again, the cursor
// and colours pass over the others as a full write leaves them.
void WriteRows(const std::vector<InfoRow>& rows, int highlight, int previous = 0) {
  for (const InfoRow& row : rows) {
    bool red = row.Highlight != 0 && row.Highlight == highlight;
    const bool write = RowWritten(row.Highlight, highlight, previous);
    if (red) MarkChosenRow();
    SetTextBackground(red ? 4 : 1);
    if (write) ClearToEndOfRow();
    SetTextColor(11);
    if (write) WriteText(row.Label);
    SetTextColor(7);
    if (write) WriteCharacters(row.Value);  // titles and names are data
    WriteLine();
  }
  SetTextBackground(1);
}

// --- What an NES 2.0 header says beyond the classic rows ---------------------

std::string MemoryText(int32_t bytes) { return bytes == 0 ? "(none)" : std::to_string(bytes) + " bytes"; }

std::string TimingText(uint8_t timing) {
  static const char* const names[] = {"NTSC", "PAL", "Multiple-region", "Dendy"};
  return names[timing & 0x03];
}

std::string ConsoleText(const Nes2Fields& fields) {
  const int low = fields.ConsoleDetail & 0x0F;
  switch (fields.ConsoleType) {
    case ConsoleVsSystem:
      return "Vs. System (PPU type " + std::to_string(low) + ", hardware type " +
             std::to_string(fields.ConsoleDetail >> 4) + ")";
    case ConsoleExtended: return "Extended console type " + std::to_string(low);
    default: return "PlayChoice-10";
  }
}

// A row of one field in the view's details (highlighted never).
InfoRow DetailRow(HeaderField field, std::string value) {
  InfoRow row = FieldRow(field, std::move(value));
  row.Highlight = 0;
  return row;
}

// Mapper and submapper, and each memory with its battery-backed kind, share a
// row of their own label.
std::vector<InfoRow> Nes2Rows(const ImageInfo& info) {
  const Nes2Fields& fields = info.Nes2Info;
  std::vector<InfoRow> rows;
  rows.push_back({0, "Mapper / submapper  ", std::to_string(info.Mapper) + " / " + std::to_string(fields.Submapper)});
  rows.push_back(
      {0, "PRG RAM / NVRAM     ", MemoryText(fields.PrgRamBytes) + " / " + MemoryText(fields.PrgNvramBytes)});
  rows.push_back(
      {0, "CHR RAM / NVRAM     ", MemoryText(fields.ChrRamBytes) + " / " + MemoryText(fields.ChrNvramBytes)});
  rows.push_back(DetailRow(FieldTiming, TimingText(fields.Timing)));
  if (fields.ConsoleType != 0) rows.push_back(DetailRow(FieldConsoleType, ConsoleText(fields)));
  return rows;
}

// --- What an iNES 1.0 header says beyond the classic rows, where set ---------

std::string InesOneConsoleText(uint8_t console) {
  static const char* const names[] = {"", "VS UniSystem", "PlayChoice-10", "VS UniSystem and PlayChoice-10"};
  return names[console & 0x03];
}

// Byte 10: bits 0-1 the TV system, bit 4 no PRG RAM, bit 5 bus conflicts.
std::string Flags10Text(uint8_t flags) {
  static const char* const systems[] = {"NTSC", "NTSC and PAL", "PAL", "NTSC and PAL"};
  std::string text = systems[flags & 0x03];
  if ((flags & 0x10) != 0) text += ", no PRG RAM";
  if ((flags & 0x20) != 0) text += ", bus conflicts";
  static const char* const hex = "0123456789ABCDEF";
  return text + " (" + hex[flags >> 4] + hex[flags & 0x0F] + "h)";
}

std::vector<InfoRow> InesOneRows(const ImageInfo& info) {
  const InesOneFields fields = InesOneFieldsOf(info);
  std::vector<InfoRow> rows;
  if (fields.Console != 0) rows.push_back({0, "Console type        ", InesOneConsoleText(fields.Console)});
  if (fields.PrgRamUnits != 0) {
    rows.push_back({0, "PRG RAM             ",
                    std::to_string(int32_t{fields.PrgRamUnits} * 8192) + " bytes (" +
                        std::to_string(fields.PrgRamUnits) + " x 8kb pages)"});
  }
  if (fields.Pal) rows.push_back({0, "TV system           ", "PAL"});
  if (fields.Flags10 != 0) rows.push_back({0, "Byte 10             ", Flags10Text(fields.Flags10)});
  return rows;
}

std::vector<InfoRow> HeaderDetailRows(const ImageInfo& info) {
  if (info.Format != FormatInes) return {};
  std::vector<InfoRow> rows = info.Generation == InesNes2 ? Nes2Rows(info) : InesOneRows(info);
  const int64_t missing = InesMissingBytes(info);
  if (missing > 0) {
    // A short label: the sentence fills the rest of the row.
    rows.push_back({0, "Missing  ", std::to_string(missing) + " bytes: the file is shorter than its header declares"});
  }
  return rows;
}

}  // namespace

std::string BankModeText(uint16_t mapper) {
  constexpr size_t Width = 56;
  const int index = KnownMapperIndex(mapper);
  std::string text = std::to_string(mapper);
  if (index >= 0) text += std::string(" ") + KnownMappers[index].Name;
  text.resize(Width, ' ');
  return text;
}

void MarkChosenRow() { MarkCellInText(CurrentTextWindow().Left - 1, CursorScreenRow()); }

void ShowImageInfo(const ImageInfo& info, int highlight, int previous) {
  if (!FormatModuleOf(info.Format)) return;
  // While a file error is pending only the clearing writes: the full form.
  if (FileErrorPending()) previous = 0;
  WriteRows(TableRows(info, highlight, previous), highlight, previous);
}

int HeaderDetailRowCount(const ImageInfo& info) { return static_cast<int>(HeaderDetailRows(info).size()); }

void ShowHeaderDetails(const ImageInfo& info) { WriteRows(HeaderDetailRows(info), 0); }

}  // namespace cartola
