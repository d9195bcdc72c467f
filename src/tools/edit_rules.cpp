// What the editor's keys do to the current item and to the record.
#include <iterator>

#include "image/ines_layout.h"
#include "image/layouts.h"
#include "tools/edit_steps.h"

namespace cartola {

namespace {

// The mapper numbers that have a bank-mode name, in stepping order.
constexpr uint8_t KnownMappers[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 32, 33, 34};
constexpr int KnownMapperCount = static_cast<int>(std::size(KnownMappers));

int KnownMapperIndex(uint8_t mapper) {
  for (int i = 0; i < KnownMapperCount; ++i)
    if (KnownMappers[i] == mapper) return i;
  return -1;
}

}  // namespace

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
  return KnownMappers[index + 1];
}

uint8_t PreviousMapper(uint8_t mapper) {
  int index = KnownMapperIndex(mapper);
  if (index <= 0) return mapper;
  return KnownMappers[index - 1];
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
  return image.Nes2 ? EncodeNes2RomSize(pages, pageSize, sizeByte, nibble) : pages <= MaxPageCount;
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

}  // namespace cartola
