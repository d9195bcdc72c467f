// What the editor's keys do to the current item and to the record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/mappers.h"
#include "tools/edit_steps.h"

namespace cartola {

namespace {

// The table rows the form offers, top to bottom: those whose field the
// image's header holds.
struct FieldItem {
  EditItem Item;
  ImageField Field;
};
constexpr FieldItem FieldItems[] = {
    {ItemTitle, FieldTitle},         {ItemProgramSize, FieldPrgRom}, {ItemCharacterSize, FieldChrRom},
    {ItemMirroring, FieldMirroring}, {ItemBankMode, FieldMapper},    {ItemBattery, FieldBattery},
    {ItemTrainer, FieldTrainer},     {ItemFourScreen, FieldFourScreen},
};

std::vector<int> ItemOrder(const ImageInfo& image) {
  std::vector<int> order;
  for (const FieldItem& row : FieldItems)
    if (HoldsField(image, row.Field)) order.push_back(row.Item);
  order.insert(order.end(), {ItemSaveAndStay, ItemSaveAndExit, ItemExitWithoutSave});
  return order;
}

// The item `step` places after `item` in its layout's order, wrapping round
// at either end; an item the layout does not offer stays where it is.
int StepInOrder(int item, const ImageInfo& image, int step) {
  const std::vector<int> order = ItemOrder(image);
  const auto found = std::find(order.begin(), order.end(), item);
  if (found == order.end()) return item;
  const int count = static_cast<int>(order.size());
  const int index = static_cast<int>(found - order.begin());
  return order[static_cast<size_t>((index + step + count) % count)];
}

}  // namespace

int ItemBelow(int item, const ImageInfo& image) { return StepInOrder(item, image, +1); }

int ItemAbove(int item, const ImageInfo& image) { return StepInOrder(item, image, -1); }

uint8_t NextMapper(uint8_t mapper) {
  int index = KnownMapperIndex(mapper);
  if (index < 0 || index + 1 >= KnownMapperCount) return mapper;
  return KnownMappers[index + 1].Number;
}

uint8_t PreviousMapper(uint8_t mapper) {
  int index = KnownMapperIndex(mapper);
  if (index <= 0) return mapper;
  return KnownMappers[index - 1].Number;
}

bool FileHasRoom(const ImageInfo& image) {
  return InesRomEnd(image) + (image.HasTitle ? TitleBlockSize : 0) <= image.FileSize;
}

namespace {

// A classic header keeps each page count in one byte; the NES 2.0 form holds
// whatever the file has room for, as far as its size bytes can say it.
bool HeaderCanSay(const ImageInfo& image, int32_t pages, int32_t pageSize) {
  uint8_t sizeByte = 0;
  uint8_t nibble = 0;
  return image.Generation == InesNes2 ? EncodeNes2RomSize(pages, pageSize, sizeByte, nibble) : pages <= MaxPageCount;
}

void RaisePages(ImageInfo& image, int32_t& pages, int32_t pageSize) {
  if (!HeaderCanSay(image, pages + 1, pageSize)) return;
  ++pages;
  if (!FileHasRoom(image)) --pages;
}

void StepPages(ImageInfo& image, int32_t& pages, int32_t pageSize, int32_t lowest, int direction) {
  if (direction > 0)
    RaisePages(image, pages, pageSize);
  else if (pages > lowest)
    --pages;
}

}  // namespace

void StepItem(ImageInfo& image, int item, int direction) {
  switch (item) {
    case ItemProgramSize:
      StepPages(image, image.PrgPages, PrgPageSize, 1, direction);
      break;
    case ItemCharacterSize:
      StepPages(image, image.ChrPages, ChrPageSize, 0, direction);
      break;
    case ItemBankMode:
      if (image.Mapper > 0xFF) break;  // an NES 2.0 number outside the known list stays
      image.Mapper = direction > 0 ? NextMapper(static_cast<uint8_t>(image.Mapper))
                                   : PreviousMapper(static_cast<uint8_t>(image.Mapper));
      break;
    default:
      break;
  }
}

void ToggleItem(ImageInfo& image, int item) {
  switch (item) {
    case ItemMirroring:
      image.Mirroring = image.Mirroring != 0 ? 0 : 1;
      break;
    case ItemBattery:
      image.Battery = !image.Battery;
      break;
    case ItemTrainer:
      image.Trainer = !image.Trainer;
      break;
    case ItemFourScreen:
      image.FourScreen = !image.FourScreen;
      break;
    default:
      break;
  }
}

bool EditsDiffer(const ImageInfo& now, const ImageInfo& before) {
  return now.Title != before.Title || std::memcmp(now.TitleBlock, before.TitleBlock, TitleBlockSize) != 0 ||
         now.PrgPages != before.PrgPages || now.ChrPages != before.ChrPages || now.Mapper != before.Mapper ||
         now.Mirroring != before.Mirroring || now.Battery != before.Battery || now.Trainer != before.Trainer ||
         now.FourScreen != before.FourScreen;
}

}  // namespace cartola
