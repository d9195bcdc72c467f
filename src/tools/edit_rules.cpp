// What the editor's keys do to the current item and to the record.
#include <algorithm>
#include <vector>

#include "image/layouts.h"
#include "image/mappers.h"
#include "tools/edit_steps.h"

namespace cartola {

namespace {

// The items the form offers for each layout, top to bottom.
const std::vector<int>& ItemOrder(ImageFormat format) {
  static const std::vector<int> ines = {
      ItemTitle,   ItemProgramSize, ItemCharacterSize, ItemMirroring,   ItemBankMode,       ItemBattery,
      ItemTrainer, ItemFourScreen,  ItemSaveAndStay,   ItemSaveAndExit, ItemExitWithoutSave};
  static const std::vector<int> ffe = {ItemTitle, ItemSaveAndStay, ItemSaveAndExit, ItemExitWithoutSave};
  static const std::vector<int> pasofami = {ItemTitle,       ItemMirroring,   ItemBattery,
                                            ItemSaveAndStay, ItemSaveAndExit, ItemExitWithoutSave};
  if (format == FormatFfe) return ffe;
  if (format == FormatPasofami) return pasofami;
  return ines;
}

// The item `step` places after `item` in its layout's order, wrapping round
// at either end; an item the layout does not offer stays where it is.
int StepInOrder(int item, ImageFormat format, int step) {
  const std::vector<int>& order = ItemOrder(format);
  const auto found = std::find(order.begin(), order.end(), item);
  if (found == order.end()) return item;
  const int count = static_cast<int>(order.size());
  const int index = static_cast<int>(found - order.begin());
  return order[static_cast<size_t>((index + step + count) % count)];
}

}  // namespace

int ItemBelow(int item, ImageFormat format) { return StepInOrder(item, format, +1); }

int ItemAbove(int item, ImageFormat format) { return StepInOrder(item, format, -1); }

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
  // Page counts never pass 255 here, so these sums stay far from overflow.
  int32_t described = InesHeaderSize + PrgPageSize * image.PrgPages + ChrPageSize * image.ChrPages;
  if (image.Trainer) described += TrainerSize;
  if (image.HasTitle) described += TitleBlockSize;
  return described <= image.FileSize;
}

namespace {

void RaisePages(ImageInfo& image, int32_t& pages) {
  if (pages >= MaxPageCount) return;
  ++pages;
  if (!FileHasRoom(image)) --pages;
}

void StepPages(ImageInfo& image, int32_t& pages, int32_t lowest, int direction) {
  if (direction > 0)
    RaisePages(image, pages);
  else if (pages > lowest)
    --pages;
}

}  // namespace

void StepItem(ImageInfo& image, int item, int direction) {
  switch (item) {
    case ItemProgramSize:
      StepPages(image, image.PrgPages, 1, direction);
      break;
    case ItemCharacterSize:
      StepPages(image, image.ChrPages, 0, direction);
      break;
    case ItemBankMode:
      image.Mapper = direction > 0 ? NextMapper(image.Mapper) : PreviousMapper(image.Mapper);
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

}  // namespace cartola
