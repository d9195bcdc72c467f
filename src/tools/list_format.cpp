/*
 * Lays out the image lists as fixed-width text columns. A style picks the character set, the
 * column widths and the labels, and rules, header and rows all derive from these, which keeps
 * their separators aligned. Rules, titles and other fields are padded as CP437 bytes, one per
 * column, and converted to the list's encoding afterwards; names are converted first and then
 * padded by their measured columns.
 */
#include "tools/list_format.h"

#include <algorithm>
#include <vector>

#include "image/image_formats.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "screen/banner.h"

namespace cartola {

namespace {

struct ListCharset {
  char Line, TopJunction, HeaderJunction, BottomJunction, Separator;
};

// Values follow the member order of ListCharset. The box characters are CP437 bytes, so they must
// pass through ListText before they reach a line.
constexpr ListCharset BoxCharset = {'\xC4', '\xC2', '\xC5', '\xC1', '\xB3'};
constexpr ListCharset AsciiCharset = {'-', '+', '+', '+', '|'};

ListCharset CharsetOf(ListStyle style) { return style.EightBit ? BoxCharset : AsciiCharset; }

// Widths between the separators of the columns after Filename, and their
// headers.
const std::vector<int> DetailedWidths = {24, 7, 7, 5, 5, 5, 5};
// Labels pair with the widths by index, and ListHeaderLine reads a label for each width, so a new
// column needs an entry in both lists and a field in the matching row function.
const std::vector<std::string> DetailedLabels = {"Title", "PRG", "CHR", "Bnk", "Mir", "Bat", "Trn"};
const std::vector<int> SimpleWidths = {56, 7};
const std::vector<std::string> SimpleLabels = {"Title", "Size"};

const std::vector<int>& OtherWidthsOf(ListStyle style) {
  return style.Kind == ListDetailed ? DetailedWidths : SimpleWidths;
}

// Counts bytes, which equals columns only while the text is ASCII or CP437; UTF-8 names are padded
// by NameField instead. Longer text comes back whole.
std::string PadRight(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

bool IsPrintableAscii(char32_t ch) { return ch >= 0x20 && ch < 0x7F; }

// CP437 bytes (rules, separators, titles) in the list's encoding.
std::string ListText(ListStyle style, const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    if (IsPrintableAscii(byte)) {
      out += ch;  // the same in both encodings
    } else if (style.EightBit) {
      AppendCp437AsUtf8(out, byte);  // 00h as a blank, controls as pictures
    } else {
      out += byte == 0 ? ' ' : '?';
    }
  }
  return out;
}

// A name (UTF-8 as stored on disk) in the list's encoding.
std::string ListName(ListStyle style, const std::string& entryName) {
  if (style.EightBit) return PrintableUtf8(entryName);
  std::string out;
  for (char32_t ch : DecodeUtf8(entryName)) out += IsPrintableAscii(ch) ? static_cast<char>(ch) : '?';
  return out;
}

// The name field (already in the list's encoding) and the other fields (CP437)
// joined by the separator.
std::string JoinFields(ListStyle style, const std::string& nameField, const std::vector<std::string>& fields) {
  // The name field skips ListText because it is already converted: a second pass would take each
  // byte of a UTF-8 character for a CP437 character of its own.
  std::string line = nameField;
  for (const std::string& field : fields) line += ListText(style, CharsetOf(style).Separator + field);
  return line;
}

// The Filename column, between the line's start and the first separator.
int NameFieldWidth(ListStyle style) { return style.NameColumns + 2; }

std::string MapperField(const ImageInfo& info) {
  if (!HoldsField(info, FieldMapper)) return "n/a ";
  // Padding to two digits gives four characters for small numbers: 4 becomes " #4 " and 66 becomes
  // "#66 ". With three digits, as in "#119 ", the field is one wider.
  std::string number = std::to_string(info.Mapper);
  std::string fill = number.size() < 2 ? std::string(2 - number.size(), ' ') : "";
  return fill + "#" + number + " ";
}

std::string MirroringField(const ImageInfo& info) {
  if (!HoldsField(info, FieldMirroring)) return "n/a ";
  return info.Mirroring != 0 ? "Vrt " : "Hor ";
}

std::string YesNo(bool set) { return set ? "Yes " : " No "; }

std::string BatteryField(const ImageInfo& info) {
  return HoldsField(info, FieldBattery) ? YesNo(info.Battery) : "n/a ";
}

// A space, the name, and spaces up to the column's width less its separator.
std::string NameField(ListStyle style, const std::string& entryName) {
  // With 12 name columns the field is 14 wide, so a 12-column name leaves 14 - 1 - 12 = 1 space. A
  // longer name makes this negative, and without the clamp below the cast to size_t would ask for
  // a huge string.
  const int fill = NameFieldWidth(style) - 1 - ListNameColumns(style, entryName);
  return " " + ListName(style, entryName) + std::string(static_cast<size_t>(std::max(fill, 0)), ' ');
}

constexpr size_t DetailedTitleLength = 22;
constexpr size_t SimpleTitleLength = 54;

std::vector<std::string> DetailedFields(const ImageInfo& info) {
  // The leading space, 22 title characters and the closing space fill the column of 24. PadLeft
  // sets a short title against the right edge here, while the simple list sets it left. PRG pages
  // count 16 KB and CHR pages 8 KB, so 8 PRG pages show as " 128kb ".
  return {" " + PadLeft(info.Title.substr(0, DetailedTitleLength), DetailedTitleLength) + " ",
          " " + RomSizeField(int64_t{info.PrgPages} * 16),
          " " + RomSizeField(int64_t{info.ChrPages} * 8),
          " " + MapperField(info),
          " " + MirroringField(info),
          " " + BatteryField(info),
          " " + YesNo(info.Trainer)};
}

std::vector<std::string> SimpleFields(const ImageInfo& info) {
  // Whole kilobytes of the file, header included, with the remainder dropped: 40976 bytes give 40,
  // shown as "   40kb" in the column of 7.
  return {" " + PadRight(info.Title.substr(0, SimpleTitleLength), SimpleTitleLength) + " ",
          " " + PadLeft(std::to_string(info.FileSize / 1024), 4) + "kb"};
}

}  // namespace

size_t ListTitleLength(ListStyle style) { return style.Kind == ListDetailed ? DetailedTitleLength : SimpleTitleLength; }

// Measures the name after conversion, as the row will show it: in 7-bit mode a multi-byte
// character has become a single "?".
int ListNameColumns(ListStyle style, const std::string& entryName) { return TextColumns(ListName(style, entryName)); }

std::string RomSizeField(int64_t kilobytes) {
  // Exactly 1024 stays in kilobytes and takes one character more than the usual six; 1536 becomes
  // "  1mb ".
  if (kilobytes > 1024) return PadLeft(std::to_string(kilobytes / 1024), 3) + "mb ";
  return PadLeft(std::to_string(kilobytes), 3) + "kb ";
}

std::string ListRuleLine(ListStyle style, ListRule rule) {
  ListCharset charset = CharsetOf(style);
  char junction = rule == RuleTop      ? charset.TopJunction
                  : rule == RuleHeader ? charset.HeaderJunction
                                       : charset.BottomJunction;
  std::string line(static_cast<size_t>(NameFieldWidth(style)), charset.Line);
  // Each junction stands where the rows have their separator. With 12 name columns both kinds of
  // list come to 79 columns: 14 + 25 + 2 * 8 + 4 * 6 detailed, 14 + 57 + 8 simple.
  for (int width : OtherWidthsOf(style)) line += junction + std::string(static_cast<size_t>(width), charset.Line);
  return ListText(style, line);
}

std::string ListHeaderLine(ListStyle style) {
  const std::vector<int>& widths = OtherWidthsOf(style);
  const std::vector<std::string>& labels = style.Kind == ListDetailed ? DetailedLabels : SimpleLabels;
  std::vector<std::string> fields;
  for (size_t i = 0; i < widths.size(); ++i)
    fields.push_back(PadRight(" " + labels[i], static_cast<size_t>(widths[i])));
  return JoinFields(style, PadRight(" Filename", static_cast<size_t>(NameFieldWidth(style))), fields);
}

std::string ListRow(ListStyle style, const std::string& entryName, const ImageInfo& info) {
  return JoinFields(style, NameField(style, entryName),
                    style.Kind == ListDetailed ? DetailedFields(info) : SimpleFields(info));
}

std::string ListCreditLine() { return std::string("This list was created using `Cartola v") + VersionText + "'"; }

std::string ListAddressLine() { return std::string(45, ' ') + MakerAddress; }

}  // namespace cartola
