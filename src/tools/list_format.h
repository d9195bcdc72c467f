// The lines of the image lists: rules, column headers, one row per image and
// the footer. Pure text; the list tools write these lines with CR LF.
//
// In 8-bit mode rules and separators are code page 437 box-drawing characters,
// in 7-bit mode "-", "+" and "|". A value wider than its column is written
// whole and pushes the rest of its row to the right.
//
// The lines are text for today's systems. 8-bit lines are UTF-8: every byte
// of a rule or a title is its CP437 character, a name is written as stored.
// 7-bit lines hold only 7-bit ASCII, "?" for every other character. A title's
// zero byte is a space; its other control bytes are their CP437 pictures
// (8-bit) or "?" (7-bit); a name's control characters and invalid bytes are
// "?". So no line holds a zero byte or a control byte.
#pragma once

#include <cstdint>
#include <string>

#include "image/image_info.h"

namespace cartola {

enum ListKind { ListDetailed, ListSimple };
enum ListRule { RuleTop, RuleHeader, RuleBottom };

// Columns of the Filename column's names: 12 (an 8.3 name), or more for a
// list of longer names, so that every row lines up.
constexpr int ShortNameColumns = 12;

struct ListStyle {
  ListKind Kind = ListDetailed;
  bool EightBit = true;
  int NameColumns = ShortNameColumns;
};

// The characters of a title that a row of this style shows.
size_t ListTitleLength(ListStyle style);

// The columns `entryName` takes in a list of this style.
int ListNameColumns(ListStyle style, const std::string& entryName);

std::string ListRuleLine(ListStyle style, ListRule rule);
std::string ListHeaderLine(ListStyle style);
// The row of one image, listed under `entryName`, the name found on disk.
std::string ListRow(ListStyle style, const std::string& entryName, const ImageInfo& info);
// "This list was created using `Cartola v3.40'".
std::string ListCreditLine();
// 45 spaces, then the maker's address.
std::string ListAddressLine();

// A ROM size of the detailed list: kilobytes right-aligned in 3 and "kb ",
// or above 1024 KB whole megabytes (remainder dropped) and "mb ".
std::string RomSizeField(int64_t kilobytes);

}  // namespace cartola
