// A mapper number typed on the bank mode row: digits gather until Enter or a
// move takes them (Esc drops them, edit.cpp); a digit that would make the
// number too large for the header form is refused.
#include "tools/edit/edit_steps.h"

namespace cartola {

namespace {

constexpr size_t MaxMapperDigits = 4;  // 4095

uint16_t EntryNumber(const MapperEntry& entry) {
  return static_cast<uint16_t>(entry.Digits.empty() ? 0 : std::stoi(entry.Digits));
}

}  // namespace

bool TypeMapperDigit(MapperEntry& entry, char digit, const ImageInfo& image) {
  const int number = EntryNumber(entry) * 10 + (digit - '0');
  if (digit < '0' || digit > '9' || entry.Digits.size() >= MaxMapperDigits || number > MaxMapperOf(image)) return false;
  entry.Digits += digit;
  return true;
}

void EraseMapperDigit(MapperEntry& entry) {
  if (!entry.Digits.empty()) entry.Digits.pop_back();
}

void TakeMapperEntry(MapperEntry& entry, ImageInfo& image) {
  if (entry.Digits.empty()) return;
  SetMapper(image, EntryNumber(entry));
  entry.Digits.clear();
}

ImageInfo WithMapperEntry(const ImageInfo& image, const MapperEntry& entry) {
  ImageInfo shown = image;
  if (!entry.Digits.empty()) shown.Mapper = EntryNumber(entry);
  return shown;
}

}  // namespace cartola
