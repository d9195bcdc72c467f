// What the editor's keys do to the current item and to the record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/mappers.h"
#include "tools/edit/edit_steps.h"

namespace cartola {

namespace {

// The items the form may offer, in the order of their rows on the screen,
// each with the field the image's header must hold for it. The screen's
// order is not the field table's: that one is the order of the database
// check's differences (mapper first), and both are output as they stand.
struct FieldItem {
  EditItem Item;
  HeaderField Field;
};
constexpr FieldItem FieldItems[] = {
    {ItemTitle, FieldTitle},
    {ItemProgramSize, FieldPrgRom},
    {ItemCharacterSize, FieldChrRom},
    {ItemMirroring, FieldMirroring},
    {ItemBankMode, FieldMapper},
    {ItemBattery, FieldBattery},
    {ItemTrainer, FieldTrainer},
    {ItemFourScreen, FieldFourScreen},
    {ItemHeaderFormat, FieldMapper},
    {ItemSubmapper, FieldSubmapper},
    {ItemTiming, FieldTiming},
    {ItemPrgRam, FieldPrgRam},
    {ItemPrgNvram, FieldPrgNvram},
    {ItemChrRam, FieldChrRam},
    {ItemChrNvram, FieldChrNvram},
    {ItemConsoleType, FieldConsoleType},
    {ItemExpansion, FieldExpansionDevice},
    {ItemVsPpu, FieldVsPpu},
    {ItemVsHardware, FieldVsHardware},
    {ItemExtendedConsole, FieldExtendedConsole},
};

// The row that is no field's own: the header format row, offered while the
// header is not in NES 2.0 form. (The console's detail rows come and go
// with their fields' places, which the console type gives.)
bool RowApplies(uint32_t held, int item) { return item != ItemHeaderFormat || ((held >> FieldSubmapper) & 1) == 0; }

constexpr EditItem ActionItems[] = {ItemSaveAndStay, ItemSaveAndExit, ItemExitWithoutSave};

}  // namespace

uint32_t OfferedItems(const ImageInfo& image) {
  const uint32_t held = FieldsHeld(image);
  uint32_t offered = 0;
  for (const FieldItem& row : FieldItems)
    if (((held >> row.Field) & 1) && RowApplies(held, row.Item)) offered |= 1u << row.Item;
  for (EditItem action : ActionItems) offered |= 1u << action;
  return offered;
}

namespace {

// The items offered, in the order of their rows on the screen; returns
// their count.
constexpr size_t MostItems = sizeof FieldItems / sizeof FieldItems[0] + sizeof ActionItems / sizeof ActionItems[0];
size_t ItemOrder(uint32_t offered, int (&order)[MostItems]) {
  size_t count = 0;
  for (const FieldItem& row : FieldItems)
    if ((offered >> row.Item) & 1) order[count++] = row.Item;
  for (EditItem action : ActionItems) order[count++] = action;
  return count;
}

// The item `step` places after `item` in its layout's order, wrapping round
// at either end; an item the layout does not offer stays where it is.
int StepInOrder(int item, uint32_t offered, int step) {
  int order[MostItems];
  const size_t count = ItemOrder(offered, order);
  const auto found = std::find(order, order + count, item);
  if (found == order + count) return item;
  const int index = static_cast<int>(found - order);
  const int total = static_cast<int>(count);
  return order[(index + step + total) % total];
}

}  // namespace

int ItemBelow(int item, const ImageInfo& image) { return StepInOrder(item, OfferedItems(image), +1); }
int ItemAbove(int item, const ImageInfo& image) { return StepInOrder(item, OfferedItems(image), -1); }
int ItemBelow(int item, uint32_t offeredItems) { return StepInOrder(item, offeredItems, +1); }
int ItemAbove(int item, uint32_t offeredItems) { return StepInOrder(item, offeredItems, -1); }

bool OffersItem(const ImageInfo& image, int item) {
  return item >= 0 && item < 32 && ((OfferedItems(image) >> item) & 1);
}

uint16_t NextMapper(uint16_t mapper) {
  for (int i = 0; i < KnownMapperCount; ++i)
    if (KnownMappers[i].Number > mapper) return KnownMappers[i].Number;
  return KnownMapperIndex(mapper) >= 0 ? mapper : KnownMappers[KnownMapperCount - 1].Number;
}

uint16_t PreviousMapper(uint16_t mapper) {
  for (int i = KnownMapperCount - 1; i >= 0; --i)
    if (KnownMappers[i].Number < mapper) return KnownMappers[i].Number;
  return mapper;  // 0, the first known number
}

uint16_t MaxMapperOf(const ImageInfo& image) {
  return HoldsField(image, FieldSubmapper) ? MaxNes2Mapper : MaxClassicMapper;
}

void SetMapper(ImageInfo& image, uint16_t mapper) {
  if (mapper == image.Mapper) return;
  image.Mapper = mapper;
  image.Nes2Info.Submapper = 0;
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
    case ItemProgramSize: StepPages(image, image.PrgPages, PrgPageSize, 1, direction); break;
    case ItemCharacterSize: StepPages(image, image.ChrPages, ChrPageSize, 0, direction); break;
    case ItemBankMode: SetMapper(image, direction > 0 ? NextMapper(image.Mapper) : PreviousMapper(image.Mapper)); break;
    case ItemHeaderFormat:
      if (direction > 0) SwitchToNes2(image);
      break;
    default: StepNes2Field(image, item, direction); break;
  }
}

namespace {

// An NES 2.0 header that declares more than its file holds would be read as
// an older header, its NES 2.0 bytes lost: a trainer goes on only where the
// file has room for it. An iNES 1.0 header is read as such whatever it
// declares, and its trainer toggles freely.
void ToggleTrainer(ImageInfo& image) {
  image.Trainer = !image.Trainer;
  if (image.Generation == InesNes2 && image.Trainer && !FileHasRoom(image)) image.Trainer = false;
}

}  // namespace

void ToggleItem(ImageInfo& image, int item) {
  switch (item) {
    case ItemMirroring: image.Mirroring = image.Mirroring != 0 ? 0 : 1; break;
    case ItemBattery: image.Battery = !image.Battery; break;
    case ItemTrainer: ToggleTrainer(image); break;
    case ItemFourScreen: image.FourScreen = !image.FourScreen; break;
    case ItemHeaderFormat: SwitchToNes2(image); break;
    default: break;
  }
}

namespace {

bool Nes2FieldsDiffer(const Nes2Fields& a, const Nes2Fields& b) {
  return a.Submapper != b.Submapper || a.PrgRamBytes != b.PrgRamBytes || a.PrgNvramBytes != b.PrgNvramBytes ||
         a.ChrRamBytes != b.ChrRamBytes || a.ChrNvramBytes != b.ChrNvramBytes || a.Timing != b.Timing ||
         a.ConsoleType != b.ConsoleType || a.ConsoleDetail != b.ConsoleDetail || a.ExpansionDevice != b.ExpansionDevice;
}

}  // namespace

bool EditsDiffer(const ImageInfo& now, const ImageInfo& before) {
  return now.Title != before.Title || std::memcmp(now.TitleBlock, before.TitleBlock, TitleBlockSize) != 0 ||
         now.PrgPages != before.PrgPages || now.ChrPages != before.ChrPages || now.Mapper != before.Mapper ||
         now.Mirroring != before.Mirroring || now.Battery != before.Battery || now.Trainer != before.Trainer ||
         now.FourScreen != before.FourScreen || now.Generation != before.Generation ||
         Nes2FieldsDiffer(now.Nes2Info, before.Nes2Info);
}

}  // namespace cartola
