// What the editor's keys do to the current item and to the record.
#include "image/layouts.h"
#include "image/mappers.h"
#include "tools/edit_steps.h"

namespace cartola {

int ItemBelow(int item, ImageFormat format) {
  item = item >= ItemExitWithoutSave ? ItemTitle : item + 1;
  if (format == FormatFfe) {
    if (item == ItemProgramSize) item = ItemSaveAndStay;
  } else if (format == FormatPasofami) {
    if (item == ItemProgramSize) item = ItemMirroring;
    if (item == ItemBankMode) item = ItemBattery;
    if (item == ItemTrainer) item = ItemSaveAndStay;
  }
  return item;
}

int ItemAbove(int item, ImageFormat format) {
  item = item <= ItemTitle ? ItemExitWithoutSave : item - 1;
  if (format == FormatFfe) {
    if (item == ItemFourScreen) item = ItemTitle;
  } else if (format == FormatPasofami) {
    if (item == ItemFourScreen) item = ItemBattery;
    if (item == ItemBankMode) item = ItemMirroring;
    if (item == ItemCharacterSize) item = ItemTitle;
  }
  return item;
}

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
