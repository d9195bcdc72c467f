// The lines of the image lists: rules, column headers, one row per image and
// the footer. Pure text; the list tools write these lines with CR LF.
//
// In 8-bit mode rules and separators are code page 437 box-drawing characters,
// in 7-bit mode "-", "+" and "|". A value wider than its column is written
// whole and pushes the rest of its row to the right.
#pragma once

#include <cstdint>
#include <string>

#include "image/image_info.h"

namespace cartola {

enum ListKind { ListDetailed, ListSimple };
enum ListRule { RuleTop, RuleHeader, RuleBottom };

struct ListStyle {
  ListKind Kind = ListDetailed;
  bool EightBit = true;
};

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
