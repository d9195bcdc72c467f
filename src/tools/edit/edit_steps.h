// The pieces of the interactive header editor (RunEdit in tools.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/image_info.h"
#include "tools/steps/info_table.h"

namespace cartola {

// Items of the form. A field's item is numbered by its field (HighlightOf,
// as its row of the information table); the items that are no field of
// their own follow: the header format row of an iNES 1.0 image and the
// three action rows.
enum EditItem : int {
  ItemTitle = HighlightOf(FieldTitle),
  ItemProgramSize = HighlightOf(FieldPrgRom),
  ItemCharacterSize = HighlightOf(FieldChrRom),
  ItemMirroring = HighlightOf(FieldMirroring),
  ItemBankMode = HighlightOf(FieldMapper),
  ItemBattery = HighlightOf(FieldBattery),
  ItemTrainer = HighlightOf(FieldTrainer),
  ItemFourScreen = HighlightOf(FieldFourScreen),
  ItemSubmapper = HighlightOf(FieldSubmapper),
  ItemPrgRam = HighlightOf(FieldPrgRam),
  ItemPrgNvram = HighlightOf(FieldPrgNvram),
  ItemChrRam = HighlightOf(FieldChrRam),
  ItemChrNvram = HighlightOf(FieldChrNvram),
  ItemTiming = HighlightOf(FieldTiming),
  ItemConsoleType = HighlightOf(FieldConsoleType),
  ItemVsHardware = HighlightOf(FieldVsHardware),
  ItemVsPpu = HighlightOf(FieldVsPpu),
  ItemExtendedConsole = HighlightOf(FieldExtendedConsole),
  ItemExpansion = HighlightOf(FieldExpansionDevice),
  ItemHeaderFormat = HighlightOf(FieldCount),
  ItemSaveAndStay,
  ItemSaveAndExit,
  ItemExitWithoutSave,
};

// A classic header keeps each page count in one byte, so Right stops here;
// for an NES 2.0 image only the room check and the size bytes limit it.
constexpr int32_t MaxPageCount = 255;

// The largest mapper number each header form can say.
constexpr uint16_t MaxClassicMapper = 255;
constexpr uint16_t MaxNes2Mapper = 4095;

// --- Rules (edit_rules.cpp) --------------------------------------------------

// Down and Up: the next or previous item that the image's header holds, in
// the order of the rows on the screen.
int ItemBelow(int item, const ImageInfo& image);
int ItemAbove(int item, const ImageInfo& image);
// The same among the items offered (OfferedItems).
int ItemBelow(int item, uint32_t offeredItems);
int ItemAbove(int item, uint32_t offeredItems);
// Whether the form offers `item` for this image.
bool OffersItem(const ImageInfo& image, int item);
// The items the form offers for this image, one bit (1 << item) each.
uint32_t OfferedItems(const ImageInfo& image);

// Right and Left on the bank mode: the next or previous known mapper number;
// from a number outside the known list, the nearest known one that way (or
// the nearest at all when none lies that way); the ends stay.
uint16_t NextMapper(uint16_t mapper);
uint16_t PreviousMapper(uint16_t mapper);

// The largest mapper number the image's header form can say.
uint16_t MaxMapperOf(const ImageInfo& image);
// A new mapper number; an NES 2.0 submapper belongs to its mapper and goes
// back to 0.
void SetMapper(ImageInfo& image, uint16_t mapper);

// True when the file holds all the data the record describes: header,
// trainer, program and character pages, and the title block when there is one.
bool FileHasRoom(const ImageInfo& image);

// Right (+1) or Left (-1) on `item`: the page counts, the bank mode and the
// NES 2.0 fields change.
void StepItem(ImageInfo& image, int item, int direction);

// Enter or Space on a toggle row (mirroring, battery, trainer, four-screen,
// header format).
void ToggleItem(ImageInfo& image, int item);

// True when `now` and `before` differ in a field the editor changes (title,
// sizes, mirroring, mapper, battery, trainer, four-screen, header format and
// the NES 2.0 fields).
bool EditsDiffer(const ImageInfo& now, const ImageInfo& before);

// --- NES 2.0 (edit_nes2.cpp) -------------------------------------------------

// Turns an iNES 1.0 record into NES 2.0: the header the writer starts from is
// restated in that form (marker, byte 8 the mapper's high bits, byte 9 the
// ROM sizes' high bits) with the facts iNES 1.0 implies: byte 10 cleared;
// with a battery PRG NVRAM of byte 8 x 8 KB (0 meaning 8 KB); without one
// PRG RAM of byte 8 x 8 KB where set; 8 KB of CHR RAM without CHR ROM; byte
// 9 bit 0 the timing; VS UniSystem console type 1, PlayChoice-10 type 2.
// Refused (nothing changes) while both of those bits are set.
void SwitchToNes2(ImageInfo& image);
// True for an iNES 1.0 record with both VS UniSystem and PlayChoice-10 set.
bool BothConsoleBitsSet(const ImageInfo& image);

// Right or Left on one of the NES 2.0 field items.
void StepNes2Field(ImageInfo& image, int item, int direction);

// The label and value of a row below the table.
struct FieldRowText {
  const char* Label;
  std::string Value;
};
FieldRowText FieldRowTextOf(const ImageInfo& image, int item);

// --- Typing a mapper number (edit_mapper_entry.cpp) --------------------------

// The digits typed on the bank mode row and not taken yet; empty when none.
struct MapperEntry {
  std::string Digits;
};

// A digit typed: false (and nothing changes) when the number would be larger
// than the header form can say.
bool TypeMapperDigit(MapperEntry& entry, char digit, const ImageInfo& image);
// Backspace: the last digit goes.
void EraseMapperDigit(MapperEntry& entry);
// The typed number becomes the mapper; the entry is empty again.
void TakeMapperEntry(MapperEntry& entry, ImageInfo& image);
// The record as the form shows it while a number is typed.
ImageInfo WithMapperEntry(const ImageInfo& image, const MapperEntry& entry);

// --- Screens (edit_form.cpp, edit_title.cpp) ---------------------------------

// The banner's height for the form of this image (of the items it offers,
// OfferedItems): the rows below the table make it taller.
int EditBannerHeight(const ImageInfo& image);
int EditBannerHeight(uint32_t offeredItems);

// Draws the whole form in the banner's window: table, the rows below it,
// action rows, help row. Leaves the cursor at the end of the help text,
// white on blue. `typing` tells that a mapper number is being typed.
// `shownItem` non-zero: the form of this same record is on the screen with
// that item chosen, and only the rows of the two items (and the help row)
// are written again.
void DrawEditForm(const ImageInfo& image, int item, bool typing = false, int shownItem = 0);

// The title dialog: a non-empty line becomes the new title.
void EditTitle(ImageInfo& image);

// Asks before the title is removed; Esc in the box answers Yes.
void AskRemoveTitle(ImageInfo& image);

// --- Saving (edit_save.cpp) --------------------------------------------------

// A file of a set beside its .prm as the editor last saw it (at the load,
// then after each save): its name, and its status when it exists.
struct CompanionFile {
  std::string Name;
  bool Exists = false;
  FileStatus Status;
};
using CompanionFiles = std::vector<CompanionFile>;

// The .prg, .chr and .nam of a set as they are now; none for other layouts.
CompanionFiles SeeCompanionFiles(const ImageInfo& image);

// Stores the title where the layout keeps it, then the header, but only
// into files that are still as the editor last saw them (image.Loaded, and
// `companions` for a set); both are brought up to date. `asSaved` is the
// record as the files hold it now: only what differs from it is written
// (the title file only when the title changed). Ends the program through the
// error box when anything fails, every file as it was. Sets HasTitle.
// `loadedShort`: the file held less than its header's ROM when the editor
// loaded it (ShortOfItsRom then); it keeps its length through every save of
// the run, whatever the header now says, so no title is added to it.
void SaveEditedImageOrStop(ImageInfo& image, const ImageInfo& asSaved, bool loadedShort, CompanionFiles& companions);

// The file holds less than the ROM its header (image.LoadedHeader) declares:
// a cut dump, which no save pads to look whole.
bool ShortOfItsRom(const ImageInfo& image);

}  // namespace cartola
