#include "tools/list_format.h"

#include <vector>

#include "shell/banner.h"

namespace cartola {

namespace {

struct ListCharset {
  char Line, TopJunction, HeaderJunction, BottomJunction, Separator;
};

constexpr ListCharset BoxCharset = {'\xC4', '\xC2', '\xC5', '\xC1', '\xB3'};
constexpr ListCharset AsciiCharset = {'-', '+', '+', '+', '|'};

ListCharset CharsetOf(ListStyle style) { return style.EightBit ? BoxCharset : AsciiCharset; }

// Column widths between the separators, and the column headers.
const std::vector<int> DetailedWidths = {14, 24, 7, 7, 5, 5, 5, 5};
const std::vector<std::string> DetailedLabels = {"Filename", "Title", "PRG", "CHR",
                                                 "Bnk",      "Mir",   "Bat", "Trn"};
const std::vector<int> SimpleWidths = {14, 56, 7};
const std::vector<std::string> SimpleLabels = {"Filename", "Title", "Size"};

const std::vector<int>& WidthsOf(ListStyle style) {
  return style.Kind == ListDetailed ? DetailedWidths : SimpleWidths;
}

std::string PadRight(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string JoinFields(ListStyle style, const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += CharsetOf(style).Separator;
    line += fields[i];
  }
  return line;
}

std::string MapperField(const ImageInfo& info) {
  if (info.Format != FormatInes) return "n/a ";
  std::string number = std::to_string(info.Mapper);
  std::string fill = number.size() < 2 ? std::string(2 - number.size(), ' ') : "";
  return fill + "#" + number + " ";
}

std::string MirroringField(const ImageInfo& info) {
  if (info.Format == FormatFfe) return "n/a ";
  return info.Mirroring != 0 ? "Vrt " : "Hor ";
}

std::string YesNo(bool set) { return set ? "Yes " : " No "; }

std::string BatteryField(const ImageInfo& info) {
  return info.Format == FormatFfe ? "n/a " : YesNo(info.Battery);
}

std::string NameField(const std::string& entryName) { return " " + PadRight(entryName, 13); }

std::vector<std::string> DetailedFields(const std::string& entryName, const ImageInfo& info) {
  return {NameField(entryName),
          " " + PadLeft(info.Title.substr(0, 22), 22) + " ",
          " " + RomSizeField(int64_t{info.PrgPages} * 16),
          " " + RomSizeField(int64_t{info.ChrPages} * 8),
          " " + MapperField(info),
          " " + MirroringField(info),
          " " + BatteryField(info),
          " " + YesNo(info.Trainer)};
}

std::vector<std::string> SimpleFields(const std::string& entryName, const ImageInfo& info) {
  return {NameField(entryName),
          " " + PadRight(info.Title.substr(0, 54), 54) + " ",
          " " + PadLeft(std::to_string(info.FileSize / 1024), 4) + "kb"};
}

}  // namespace

std::string RomSizeField(int64_t kilobytes) {
  if (kilobytes > 1024) return PadLeft(std::to_string(kilobytes / 1024), 3) + "mb ";
  return PadLeft(std::to_string(kilobytes), 3) + "kb ";
}

std::string ListRuleLine(ListStyle style, ListRule rule) {
  ListCharset charset = CharsetOf(style);
  char junction = rule == RuleTop      ? charset.TopJunction
                  : rule == RuleHeader ? charset.HeaderJunction
                                       : charset.BottomJunction;
  std::string line;
  for (int width : WidthsOf(style)) {
    if (!line.empty()) line += junction;
    line += std::string(static_cast<size_t>(width), charset.Line);
  }
  return line;
}

std::string ListHeaderLine(ListStyle style) {
  const std::vector<int>& widths = WidthsOf(style);
  const std::vector<std::string>& labels = style.Kind == ListDetailed ? DetailedLabels : SimpleLabels;
  std::vector<std::string> fields;
  for (size_t i = 0; i < widths.size(); ++i)
    fields.push_back(PadRight(" " + labels[i], static_cast<size_t>(widths[i])));
  return JoinFields(style, fields);
}

std::string ListRow(ListStyle style, const std::string& entryName, const ImageInfo& info) {
  return JoinFields(style, style.Kind == ListDetailed ? DetailedFields(entryName, info)
                                                      : SimpleFields(entryName, info));
}

std::string ListCreditLine() {
  return std::string("This list was created using `Cartola v") + VersionText + "'";
}

std::string ListAddressLine() { return std::string(45, ' ') + MakerAddress; }

}  // namespace cartola
