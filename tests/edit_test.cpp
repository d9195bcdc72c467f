// The header editor run in-process with scripted keys on iNES, FFE and
// Pasofami images; the files are checked afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "image/file_services.h"
#include "image/image_info.h"
#include "platform/console.h"
#include "screen/banner.h"
#include "screen/boxes.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "tools/edit/edit_steps.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// Repeats a key sequence; a count of zero or less gives an empty script. The tests count rows with
// it: with the title as row 0 of an iNES 1.0 form, the mirroring is 3 Downs away, the bank mode 4,
// the trainer 6, the header format 8, Save and don't exit 9 and Save and exit 10. A row added to
// the form shifts these counts throughout.
std::string Times(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

using namespace keys;

// Runs the editor on `name` with `keys`; the script's end answers Esc.
void Edit(const std::string& name, const std::string& keys) {
  // A failed ASSERT leaves only this helper: the calling test goes on, and its own checks then run
  // on whatever the editor left behind.
  ASSERT_TRUE(RunInProcess({"e", name}, keys, [&] { RunEdit(name); }));
}

// From the title row: up (round the end) to "Save and exit       ", Enter.
std::string SaveExitFromTitle() { return Times(Up, 2) + Enter; }

// The low four mapper bits sit in the high half of byte 6, the next four are already in place in
// byte 7. Mapper 50 is 0x32: byte 6 gives 0x02, byte 7 gives 0x30, together 50. Byte 8, which
// holds further bits in an NES 2.0 header, is not read, so this serves iNES 1.0 headers only.
int MapperOf(const Bytes& file) { return (file[6] >> 4) | (file[7] & 0xF0); }

// Serves failure messages, and checks that should not depend on the row a text stands on.
std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) text += Row(row) + "\n";
  return text;
}

// The high half of a cell's attribute is its background, 4 being red. Columns 3 and 78 lie at the
// two ends of a row inside the frame, so a bar that stops short does not count.
bool RowIsRed(int row) { return (CellAttr(3, row) >> 4) == 4 && (CellAttr(78, row) >> 4) == 4; }

// Offset 0 carries the mirroring letter, here H, and offset 14 the battery field, here a blank;
// the toggle test patches exactly these two. The digits of the second line are filler that shows
// whether a save leaves the rest of the text alone.
Bytes PasofamiPrm() {
  std::string text = "H" + std::string(32, ' ') + "\r\n1234567890123456789012345678901234\r\n\x1a";
  return Bytes(text.begin(), text.end());
}

// With `withNam` false the title is ignored and no title file is made, so that a test can check
// that a save does not create one.
void MakePasofamiSet(const std::string& title, bool withNam) {
  WriteFileBytes("game.prm", PasofamiPrm());
  WriteFileBytes("game.prg", PatternBytes(16384, 1));
  WriteFileBytes("game.chr", PatternBytes(8192, 2));
  if (withNam) WriteFileBytes("game.nam", TitleBlockOf(title));
}

class Editor : public ::testing::Test {
 protected:
  // Drops a file error the test may have left pending, which would otherwise carry over into the
  // next test of the process.
  void TearDown() override { TakeFileError(); }
  MemoryDir dir;
};

// --- Moving between items ------------------------------------------------------

TEST(EditRules, DownAndUpVisitOnlyTheItemsOfEachFormat) {
  struct Case {
    const char* name;
    ImageFormat format;
    std::vector<int> down;  // the items Down visits from the title, back to it
    bool nes2;
    // Becomes Nes2Info.ConsoleType, which decides the detail rows after the expansion row: two for
    // a Vs. System, one for an extended console, none for 0.
    uint8_t console;
  };
  const std::vector<int> table = {ItemTitle,    ItemProgramSize, ItemCharacterSize, ItemMirroring,
                                  ItemBankMode, ItemBattery,     ItemTrainer,       ItemFourScreen};
  // These rows take the place of the single header format row, which an image already in NES 2.0
  // form does not have.
  const std::vector<int> nes2 = {ItemSubmapper, ItemTiming,   ItemPrgRam,      ItemPrgNvram,
                                 ItemChrRam,    ItemChrNvram, ItemConsoleType, ItemExpansion};
  // The title closes the list so that the step round the end is among the pairs checked.
  const std::vector<int> actions = {ItemSaveAndStay, ItemSaveAndExit, ItemExitWithoutSave, ItemTitle};
  const auto join = [](std::vector<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Case cases[] = {
      {"iNES", FormatInes, join({table, {ItemHeaderFormat}, actions}), false, 0},
      {"NES 2.0", FormatInes, join({table, nes2, actions}), true, 0},
      {"NES 2.0, Vs. System", FormatInes, join({table, nes2, {ItemVsPpu, ItemVsHardware}, actions}), true,
       ConsoleVsSystem},
      {"NES 2.0, extended console", FormatInes, join({table, nes2, {ItemExtendedConsole}, actions}), true,
       ConsoleExtended},
      {"FFE", FormatFfe, join({{ItemTitle}, actions}), false, 0},
      {"Pasofami", FormatPasofami, join({{ItemTitle, ItemMirroring, ItemBattery}, actions}), false, 0},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo image;
    image.Format = c.format;
    image.Generation = c.nes2 ? InesNes2 : InesOne;
    image.Nes2Info.ConsoleType = c.console;
    // Each neighbouring pair is tested in both directions, so one list serves Down and Up. The
    // iNES list has 13 entries and gives 12 pairs, the last being Exit without save and the title.
    // Writing `i + 1 < size` also keeps an empty list from wrapping the unsigned bound.
    for (size_t i = 0; i + 1 < c.down.size(); ++i) {
      EXPECT_EQ(ItemBelow(c.down[i], image), c.down[i + 1]) << "Down from " << c.down[i];
      EXPECT_EQ(ItemAbove(c.down[i + 1], image), c.down[i]) << "Up from " << c.down[i + 1];
    }
  }
}

// --- Drawing --------------------------------------------------------------------

TEST_F(Editor, FormShowsHighlightAndHelpRowPerItem) {
  struct Case {
    const char* name;
    ImageFormat format;
    int item;
    int redRow;   // screen row
    int helpRow;  // screen row
    const char* help;
    int64_t fileSize = 16 + 16384;  // room for the ROM the record declares
    uint8_t flags7 = 0;             // byte 7 of the loaded iNES 1.0 header
  };
  const Case cases[] = {
      {"iNES title", FormatInes, ItemTitle, 5, 20, "Press `Enter' to edit the image title or `Del' to remove it."},
      {"iNES character size", FormatInes, ItemCharacterSize, 8, 20, "Press `Right' to increase; `Left' to decrease."},
      {"iNES bank mode", FormatInes, ItemBankMode, 10, 20,
       "Type a number, or press `Right' to increase; `Left' to decrease."},
      {"iNES four-screen", FormatInes, ItemFourScreen, 13, 20, "Press `Enter' or the `Space Bar' to toggle."},
      {"iNES header format", FormatInes, ItemHeaderFormat, 14, 20,
       "Press `Enter' to turn the header into NES 2.0 form."},
      {"iNES header format, a file shorter than its ROM", FormatInes, ItemHeaderFormat, 14, 20,
       "The file is shorter than its ROM: the header stays iNES 1.0.", 16 + 16383},
      {"iNES header format, VS UniSystem and PlayChoice-10 both set", FormatInes, ItemHeaderFormat, 14, 20,
       "VS UniSystem and PlayChoice-10 are both set: clear one first.", 16 + 16384, 0x03},
      {"iNES save and stay", FormatInes, ItemSaveAndStay, 16, 20,
       "Press `Enter' to save the current image, but remain in the editor."},
      {"iNES save and exit", FormatInes, ItemSaveAndExit, 17, 20,
       "Press `Enter' to save the current image and exit the editor."},
      {"iNES exit without save", FormatInes, ItemExitWithoutSave, 18, 20,
       "Press `Enter' to exit the editor without saving the current image."},
      {"FFE save and stay", FormatFfe, ItemSaveAndStay, 13, 17,
       "Press `Enter' to save the current image, but remain in the editor."},
      {"Pasofami battery", FormatPasofami, ItemBattery, 10, 17, "Press `Enter' or the `Space Bar' to toggle."},
      {"Pasofami exit without save", FormatPasofami, ItemExitWithoutSave, 15, 17,
       "Press `Enter' to exit the editor without saving the current image."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartInProcess({"e", "game.nes"});
    ShowBanner("Edit a Cartola", 21);
    ImageInfo image;
    image.FileName = "game.nes";
    image.Format = c.format;
    // With one program page the declared ROM ends at 16 + 16384 = 16400 bytes. A file size of
    // 16400 therefore allows the switch to NES 2.0, and 16399 brings up the help text that refuses
    // it.
    image.PrgPages = 1;
    image.FileSize = c.fileSize;
    // The value 0x03 sets both console bits, for which NES 2.0 has no single console type; the
    // help row then gives that reason instead of offering the switch.
    image.LoadedHeader[7] = c.flags7;
    DrawEditForm(image, c.item);
    // Checked in both directions: the chosen row has to be red and the other rows must not be, so
    // a highlight left behind on another row fails as well.
    for (int row = 4; row <= 20; ++row) EXPECT_EQ(RowIsRed(row), row == c.redRow) << "row " << row;
    // The plain text marks the same row with ">" inside the frame, and no other.
    const std::string text = ScreenAsPlainText();
    // Walks the text line by line. It needs at least 20 line ends: `npos + 1` is 0, so a missing
    // one would send the walk back to the first line.
    size_t lineStart = 0;
    for (int row = 1; row <= 20; ++row) {
      const std::string line = text.substr(lineStart, text.find('\n', lineStart) - lineStart);
      lineStart = text.find('\n', lineStart) + 1;
      EXPECT_EQ(line.find("\xE2\x95\x91>") == 0, row == c.redRow) << "row " << row << ": " << line;
    }
    // The row is compared whole: frame, blank, 76 cells of padded text, blank, frame make 80
    // cells. A remnant of a longer help text would therefore show. A help text over 76 characters
    // would wrap the unsigned padding length.
    EXPECT_EQ(Row(c.helpRow), std::string("\xE2\x95\x91 ") + c.help +
                                  std::string(76 - std::string(c.help).size(), ' ') + " \xE2\x95\x91");
    EXPECT_EQ(CellAttr(3, c.helpRow), 0x1F);
    // Three action rows and one more row stand above the help row: help on row 20 puts the actions
    // on 16 to 18, help on row 17 puts them on 13 to 15.
    const int firstAction = c.helpRow - 4;
    EXPECT_NE(Row(firstAction).find("Save and don't exit"), std::string::npos);
    EXPECT_NE(Row(firstAction + 1).find("Save and exit"), std::string::npos);
    EXPECT_NE(Row(firstAction + 2).find("Exit without save"), std::string::npos);
    // Only the foreground half is compared, because the background turns red in the cases where
    // this row is the chosen one.
    EXPECT_EQ(CellAttr(3, firstAction) & 0x0F, 11);
  }
}

// A move of the item writes only the rows it changes: the screen, the marked
// row, cursor and colour are those of the form drawn whole for the new item.
TEST_F(Editor, MovingTheItemLeavesTheFormAsDrawnWhole) {
  // What a partial redraw could get wrong: the screen cells, the plain text with its ">" mark, the
  // cursor position and the current colour.
  struct Drawn {
    std::string Screen, Plain;
    int X, Y;
    uint8_t Attr;
    bool operator==(const Drawn& o) const {
      return Screen == o.Screen && Plain == o.Plain && X == o.X && Y == o.Y && Attr == o.Attr;
    }
  };
  // Draws the form for `item`, either over a form already showing `shownItem` or, when that is 0,
  // straight onto the fresh banner. Passing `shownItem` on to the second call is what asks for the
  // partial redraw; both paths start from the same cleared state, so their results can be
  // compared.
  auto draw = [](const ImageInfo& image, int item, int shownItem) {
    StartInProcess({"e", "game.nes"});
    ShowBanner("Edit a Cartola", EditBannerHeight(image));
    if (shownItem != 0) DrawEditForm(image, shownItem);
    DrawEditForm(image, item, false, shownItem);
    // The length is given explicitly because screen memory may hold zero bytes, at which a plain C
    // string would end.
    return Drawn{std::string(reinterpret_cast<const char*>(ScreenMemory()), ScreenBytes), ScreenAsPlainText(),
                 CursorX(), CursorY(), TextAttribute()};
  };
  const std::pair<ImageFormat, InesGeneration> kinds[] = {
      {FormatInes, InesOne}, {FormatInes, InesNes2}, {FormatFfe, InesOne}, {FormatPasofami, InesOne}};
  for (const auto& [format, generation] : kinds) {
    SCOPED_TRACE(format * 10 + generation);
    ImageInfo image;
    image.FileName = "game.nes";
    image.Format = format;
    image.Generation = generation;
    image.PrgPages = 2;
    image.ChrPages = 1;
    image.Mapper = 4;
    image.Title = "A title";
    image.HasTitle = true;
    // Follows Down from the title through the items of this format and stops after the one whose
    // Down leads back to the title.
    int from = ItemTitle;
    do {
      // Both moves out of each item are tried, which includes the long jumps between the title and
      // Exit without save.
      for (int to : {ItemBelow(from, image), ItemAbove(from, image)}) {
        EXPECT_TRUE(draw(image, to, from) == draw(image, to, 0)) << "from " << from << " to " << to;
      }
      if (ItemBelow(from, image) == ItemTitle) break;
    } while ((from = ItemBelow(from, image)) != ItemTitle);
  }
}

// The script changes nothing, so Esc ends the editor without a question, and what remains on the
// screen can be checked piece by piece.
TEST_F(Editor, EndingLeavesFormMessageAndCursorBelowFrame) {
  WriteFileBytes("game.nes", MakeInes(InesFixture{}));
  Edit("game.nes", Down);                                                   // then Esc
  EXPECT_EQ(ScreenAsPlainText().find("\xE2\x95\x91>"), std::string::npos);  // no row is chosen any more
  EXPECT_NE(Row(1).find("Cartola v3.40"), std::string::npos);
  EXPECT_NE(Row(2).find("Edit a Cartola"), std::string::npos);
  // Row 7 is the program size row, where the single Down had put the highlight.
  EXPECT_TRUE(RowIsRed(7));  // Esc does not redraw the form
  // Twenty bytes, not cells: the frame character takes three bytes in UTF-8, the blank one and the
  // message 16.
  EXPECT_EQ(Row(20).substr(0, 20), "\xE2\x95\x91 Image NOT saved.");
  EXPECT_NE(Row(21).find("\xE2\x95\x9A"), std::string::npos);  // the frame's bottom
  // The text window starts at the top left corner again, the cursor waits in the first column just
  // under the frame's bottom on row 21, and the colour is back to light grey on black. Without
  // this, later output would land inside the form.
  TextWindow window = CurrentTextWindow();
  EXPECT_EQ(window.Left, 1);
  EXPECT_EQ(window.Top, 1);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 22);
  EXPECT_EQ(TextAttribute(), 0x07);
}

// --- Refusals -----------------------------------------------------------------

TEST_F(Editor, RefusesWhatItCannotEdit) {
  WriteFileBytes("notes.txt", Bytes(64, 'a'));
  WriteFileBytes("locked.nes", MakeInes(InesFixture{}));
  MakeReadOnly("locked.nes");
  struct Case {
    const char* argument;
    const char* message;
  };
  // The first argument has no extension, and the message shows that .nes was added. The last is
  // found in spite of its upper case and reported under its name on disk. The read-only file is
  // refused at the start, before edits could be made that no save would keep.
  const Case cases[] = {
      {"Missing", "Cannot open file: Missing.nes"},
      {"locked.nes", "Cannot open file: locked.nes"},
      {"NOTES.TXT", "Not a Nintendo image file: notes.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Edit(c.argument, "");
    EXPECT_NE(Row(2).find(c.message), std::string::npos) << ScreenText();
    EXPECT_NE(Row(1).find("Error!"), std::string::npos);
  }
  // The refused file still holds the bytes it was made with.
  EXPECT_EQ(ReadFileBytes("locked.nes"), MakeInes(InesFixture{}));
}

TEST_F(Editor, ALongPathIsEditedWhole) {
  // Longer than 255 characters: a name cut there would point at no file.
  std::string path;
  // Three directories of 100 letters, three slashes and the 8 characters of game.nes make 311,
  // while no single part of the path exceeds 100.
  for (char part : {'a', 'b', 'c'}) {
    path += std::string(100, part);
    MakeDirectory(path);
    path += "/";
  }
  path += "game.nes";
  WriteFileBytes(path, MakeInes(InesFixture{}));
  // Three Downs reach the mirroring, Enter sets its bit, and seven more Downs reach Save and exit.
  // Reading byte 6 back through the same path shows that the save went to this very file.
  Edit(path, Times(Down, 3) + Enter + Times(Down, 7) + Enter);
  EXPECT_EQ(ReadFileBytes(path)[6], 0x01);
  EXPECT_NE(ScreenText().find("Image saved."), std::string::npos);
}

// --- Page counts and the room check --------------------------------------------

TEST_F(Editor, PageCountsRiseOnlyAsFarAsTheFileHoldsData) {
  struct Case {
    const char* what;
    InesFixture fixture;
    int item;
    std::string keys;
    int prg, chr;
  };
  // No spare bytes at all: one more page of either kind would run past the end of the file.
  InesFixture exact;
  exact.Prg = 1;
  InesFixture spare = exact;
  // Exactly one program page of 16384 bytes or two character pages of 8192, so the third Right of
  // each case has to be refused.
  spare.Extra = 16384;
  InesFixture trainerTitle;
  trainerTitle.Flags6 = 0x04;
  trainerTitle.WithTitle = true;
  trainerTitle.Title = "T";
  // Leaves 16284 bytes, 100 short of two character pages. Leaving out the 512 trainer bytes would
  // make that 16796, leaving out the 128 title bytes 16412; either would wrongly admit a second
  // page, so the expected count of 1 proves that both are subtracted.
  trainerTitle.Extra = 16384 - 100;  // room for one 8 KB page only if both are counted
  InesFixture three;
  three.Prg = 3;
  three.Chr = 2;
  // In the last case the first Left frees a program page, Right takes it back, and the second Left
  // ends at 2. An exact file thus allows a raise again up to the size it really holds.
  const Case cases[] = {
      {"exact fit: program", exact, ItemProgramSize, Right, 1, 0},
      {"exact fit: character", exact, ItemCharacterSize, Right, 1, 0},
      {"16 KB spare: one program step", spare, ItemProgramSize, Times(Right, 3), 2, 0},
      {"16 KB spare: two character steps", spare, ItemCharacterSize, Times(Right, 3), 1, 2},
      {"trainer and title counted", trainerTitle, ItemCharacterSize, Times(Right, 3), 1, 1},
      {"program floors at 1", three, ItemProgramSize, Times(Left, 5), 1, 2},
      {"character floors at 0", three, ItemCharacterSize, Times(Left, 5), 3, 0},
      {"lowering needs no room", three, ItemProgramSize, Left + Right + Left, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("game.nes", MakeInes(c.fixture));
    // Below a table row of an iNES 1.0 form: the rest of the table's eight
    // rows, the header format row, then Save and don't exit.
    const int row = c.item == ItemProgramSize ? 1 : 2;  // below the title
    // Ends on Save and exit, 10 rows below the title: from the program size row that is 9 Downs,
    // from the character size row 8.
    std::string keys = Times(Down, row) + c.keys + Times(Down, 7 - row + 3) + Enter;
    Edit("game.nes", keys);
    Bytes file = ReadFileBytes("game.nes");
    // Guards the reads of bytes 4 and 5: a file cut to nothing should fail the test, not crash it.
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file[4], c.prg);
    EXPECT_EQ(file[5], c.chr);
  }
}

TEST_F(Editor, ProgramSizeStopsAt255Pages) {
  InesFixture big;
  big.Prg = 255;
  // Two spare program pages, so that the step to 256 is stopped by the limit and not by lack of
  // data. The count has one byte in the header, where 256 would become 0.
  big.Extra = 2 * 16384;
  WriteFileBytes("big.nes", MakeInes(big));
  Edit("big.nes", Down + Right + Times(Down, 9) + Enter);
  EXPECT_EQ(ReadFileBytes("big.nes")[4], 255);
  // The size shown is 255 x 16384 = 4177920.
  EXPECT_NE(Row(7).find("4177920 bytes (255 x 16kb pages)"), std::string::npos);
}

// --- Bank mode -------------------------------------------------------------------

TEST_F(Editor, BankModeStepsThroughKnownMappers) {
  struct Case {
    const char* name;
    int from;
    std::string key;
    int to;
  };
  // A step goes to the nearest known number in its direction, whether or not the start is known:
  // 13 goes to 15 or 12. At the ends it stays put, and from above the highest known, as with 50,
  // even Right comes down to 34. From 11, two Rights pass 12 and end at 15.
  const Case cases[] = {
      {"up over a gap", 12, Right, 15},
      {"down over a gap", 15, Left, 12},
      {"up over a wide gap", 24, Right, 32},
      {"down over a wide gap", 32, Left, 24},
      {"up at the highest known", 34, Right, 34},
      {"down at 0", 0, Left, 0},
      {"up from an unknown mapper in a gap", 13, Right, 15},
      {"down from an unknown mapper in a gap", 13, Left, 12},
      {"up from an unknown mapper above the known", 50, Right, 34},
      {"down from an unknown mapper above the known", 50, Left, 34},
      {"up from 0", 0, Right, 1},
      {"up to the highest known", 33, Right, 34},
      {"down from the highest known", 34, Left, 33},
      {"two steps up, the second over a gap", 11, Right + Right, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InesFixture fixture;
    // Splits the number the way MapperOf joins it: 50, or 0x32, becomes 0x20 in byte 6 and 0x30 in
    // byte 7.
    fixture.Flags6 = static_cast<uint8_t>((c.from & 0x0F) << 4);
    fixture.Flags7 = static_cast<uint8_t>(c.from & 0xF0);
    WriteFileBytes("game.nes", MakeInes(fixture));
    Edit("game.nes", Times(Down, 4) + c.key + Times(Down, 6) + Enter);
    EXPECT_EQ(MapperOf(ReadFileBytes("game.nes")), c.to);
  }
}

// --- Toggles ---------------------------------------------------------------------

TEST_F(Editor, TogglesFlipEachFlagAndSpaceWorksAsEnter) {
  InesFixture fixture;
  fixture.Flags6 = 0x35;  // mapper 3, vertical, trainer
  WriteFileBytes("game.nes", MakeInes(fixture));
  // The rows visited are mirroring, battery, trainer, four-screen and Save and exit. From 0x35 the
  // toggles clear 0x01, set 0x02, clear 0x04 and set 0x08, which leaves 0x3A with mapper 3
  // untouched. Enter and Space take turns so that both keys are covered.
  std::string keys =
      Times(Down, 3) + Enter + Times(Down, 2) + Space + Down + Enter + Down + Space + Times(Down, 3) + Enter;
  Edit("game.nes", keys);
  Bytes file = ReadFileBytes("game.nes");
  EXPECT_EQ(file[6], 0x3A);  // horizontal, battery, no trainer, four-screen
  // An image without a title is not cut: the trainer bytes the header no
  // longer describes stay on disk, and only the header changed.
  Bytes original = MakeInes(fixture);
  // Has to hold before the comparison below, which reads as many bytes from `original` as `file`
  // has.
  ASSERT_EQ(file.size(), original.size());
  EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), original.begin() + 16));
  EXPECT_NE(Row(20).find("Image saved."), std::string::npos);
}

TEST_F(Editor, PasofamiTogglesReachTheParameterFile) {
  MakePasofamiSet("", false);
  Edit("game.prm", Down + Enter + Down + Enter + Times(Down, 2) + Enter);
  // Only the two characters of the fields change; the rest of the text stays.
  Bytes prm = PasofamiPrm();
  // The mirroring goes from H to V, and the blank battery field becomes E.
  prm[0] = 'V';
  prm[14] = 'E';
  EXPECT_EQ(ReadFileBytes("game.prm"), prm);
  // The set had no title and was given none, so the save must not leave a title file behind.
  EXPECT_FALSE(PathExists("game.nam"));
  EXPECT_EQ(ReadFileBytes("game.prg"), PatternBytes(16384, 1));
}

// --- Title -------------------------------------------------------------------------

TEST_F(Editor, NewTitleGrowsAnExactInesFileBy128Bytes) {
  const Bytes original = MakeInes(InesFixture{});
  WriteFileBytes("game.nes", original);
  // Esc clears the typing and Backspace removes one character.
  Edit("game.nes", Enter + "Old\x1bNex\bw Title" + Enter + SaveExitFromTitle());
  Bytes file = ReadFileBytes("game.nes");
  // Stops the test here if the size is wrong, since the iterator ranges below would otherwise run
  // past the end.
  ASSERT_EQ(file.size(), original.size() + 128);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + original.size()), original);
  EXPECT_EQ(Bytes(file.begin() + original.size(), file.end()), TitleBlockOf("New Title"));
  EXPECT_NE(Row(5).find("Image title         New Title"), std::string::npos);
}

TEST_F(Editor, TitleTakesAtMost126Characters) {
  InesFixture fixture;
  fixture.WithTitle = true;
  fixture.Title = "Old";
  WriteFileBytes("game.nes", MakeInes(fixture));
  // Four characters more than a title takes; the surplus must be dropped while the rest is kept.
  // The 128-byte title block is two bytes longer than the longest title.
  const std::string typed(130, 'x');
  Edit("game.nes", Enter + typed + Enter + SaveExitFromTitle());
  Bytes file = ReadFileBytes("game.nes");
  // An image that already has a title block gets it overwritten in place; a second block must not
  // be added behind it.
  ASSERT_EQ(file.size(), MakeInes(fixture).size());
  EXPECT_EQ(Bytes(file.end() - 128, file.end()), TitleBlockOf(std::string(126, 'x')));
}

TEST_F(Editor, EmptyTitleLineChangesNothing) {
  InesFixture fixture;
  fixture.WithTitle = true;
  fixture.Title = "Kept title";
  const Bytes original = MakeInes(fixture);
  WriteFileBytes("game.nes", original);
  // The first Enter opens the title box, the second accepts an empty line, which counts as leaving
  // the title alone. Removing it takes Del. The save that follows must then write back the same
  // bytes.
  Edit("game.nes", Enter + Enter + SaveExitFromTitle());
  EXPECT_EQ(ReadFileBytes("game.nes"), original);
  EXPECT_NE(Row(5).find("Kept title"), std::string::npos);
}

TEST_F(Editor, DelAnsweredWithEscRemovesTitleAndCutsInesFile) {
  struct Case {
    const char* what;
    uint8_t flags6;
    size_t extra;
  };
  // The second case puts a trainer before the ROM and 300 bytes after it, so a cut worked out from
  // the page counts alone would land in the wrong place.
  const Case cases[] = {{"plain", 0x00, 0}, {"trainer and data behind", 0x04, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InesFixture fixture;
    fixture.Chr = 1;
    fixture.Flags6 = c.flags6;
    fixture.Extra = c.extra;
    fixture.WithTitle = true;
    fixture.Title = "Gone";
    const Bytes original = MakeInes(fixture);
    WriteFileBytes("game.nes", original);
    // In this question Esc lets the removal go ahead, while in the question about discarding
    // changes Esc keeps them. The two boxes must not be made to share one meaning of Esc without
    // changing these scripts.
    Edit("game.nes", keys::Del + Esc + SaveExitFromTitle());
    // The cut removes the title block only: data behind the ROM stays.
    const size_t dataEnd = 16 + (c.flags6 ? 512 : 0) + 16384 + 8192 + c.extra;
    EXPECT_EQ(ReadFileBytes("game.nes"), Bytes(original.begin(), original.begin() + dataEnd));
    EXPECT_NE(Row(20).find("Image saved."), std::string::npos);
  }
}

TEST_F(Editor, DelAnsweredNoOrOnOtherItemsKeepsTitle) {
  InesFixture fixture;
  fixture.WithTitle = true;
  fixture.Title = "Stays";
  const Bytes original = MakeInes(fixture);
  WriteFileBytes("game.nes", original);
  // No is focused at first; Del on the program size row asks nothing.
  Edit("game.nes", Del + Enter + Down + Del + Times(Down, 9) + Enter);
  EXPECT_EQ(ReadFileBytes("game.nes"), original);
  EXPECT_NE(Row(20).find("Image saved."), std::string::npos);
}

TEST_F(Editor, TitlePositionBeyondTheEndFillsWithZeros) {
  const Bytes original = MakeInes(InesFixture{});
  WriteFileBytes("game.nes", original);
  // Trainer switched on for an image without trainer data, then a title.
  Edit("game.nes", Times(Down, 6) + Enter + Times(Down, 6) + Enter + "T" + Enter + SaveExitFromTitle());
  Bytes file = ReadFileBytes("game.nes");
  // With the trainer declared, the title belongs at 16 + 512 + 16384 = 16912, but the file ends at
  // 16400. The save fills the 512 bytes between with zeros before the title block, and the ROM
  // bytes stay where they were rather than moving up to make room for a trainer.
  ASSERT_EQ(file.size(), 16u + 512 + 16384 + 128);
  EXPECT_EQ(file[6], 0x04);
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 16 + 16384), Bytes(original.begin() + 16, original.end()));
  EXPECT_EQ(Bytes(file.begin() + 16 + 16384, file.begin() + 16 + 16384 + 512), Bytes(512, 0));
  EXPECT_EQ(Bytes(file.end() - 128, file.end()), TitleBlockOf("T"));
}

// A title block whose title is empty (a line end at its first byte) and the
// trainer switched on: the header now declares the block as data, and the
// file grows by the zeros that make the declared ROM whole, so that it
// loads back as saved. (The editor's fuzz target found the image left short,
// which an NES 2.0 header then no longer describes.)
TEST_F(Editor, TrainerSwitchedOnBehindABlankTitleBlockGrowsTheFile) {
  Bytes original = {'N', 'E', 'S', 0x1a, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes rom = PatternBytes(16384 + 8192, 7);
  original.insert(original.end(), rom.begin(), rom.end());
  // The line end comes first, so the title is empty although the block has its full 128 bytes:
  // these two and the 126 below.
  original.push_back('\r');
  original.push_back('\n');
  original.insert(original.end(), 126, 'x');
  WriteFileBytes("game.nes", original);
  // Switches the trainer on and saves with Save and don't exit; the Esc at the script's end then
  // leaves without a question, as nothing has changed since the save.
  Edit("game.nes", Times(Down, 6) + Enter + Times(Down, 3) + Enter);
  const Bytes file = ReadFileBytes("game.nes");
  // The header now declares 25104 bytes. The file had 16 + 24576 + 128 = 24720, so 384 zeros are
  // added: the 512 trainer bytes less the 128 of the old block, which now count as data.
  ASSERT_EQ(file.size(), 16u + 512 + 16384 + 8192);
  EXPECT_EQ(file[6], 0x04);
  EXPECT_TRUE(std::equal(original.begin() + 16, original.end(), file.begin() + 16));
  EXPECT_EQ(Bytes(file.begin() + original.size(), file.end()), Bytes(file.size() - original.size(), 0));
  ImageInfo saved;
  saved.FileName = "game.nes";
  // Loading the result again shows that header and file agree after the save, and that the former
  // title block is no longer taken for a title.
  ASSERT_EQ(LoadImageInfo(saved, DefaultImageExtension), FileOk);
  EXPECT_TRUE(saved.Trainer);
  EXPECT_FALSE(saved.HasTitle);
}

TEST_F(Editor, FfeTitleLivesInTheHeader) {
  const Bytes original = MakeFfe(2 * 16384);
  WriteFileBytes("game.ffe", original);
  // Down from the title goes straight to the first action row.
  Edit("game.ffe", Enter + "Header title" + Enter + Down + Down + Enter);
  Bytes file = ReadFileBytes("game.ffe");
  ASSERT_EQ(file.size(), original.size());
  // The title takes the last 128 bytes of the 512-byte header, from 384 on, so the file keeps its
  // size and the data behind the header must not change.
  EXPECT_EQ(Bytes(file.begin() + 384, file.begin() + 512), TitleBlockOf("Header title"));
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()), Bytes(original.begin() + 512, original.end()));

  // Up from the first action row comes back to the title.
  Edit("game.ffe", Down + Up + Del + Esc + Times(Down, 2) + Enter);
  // Removing the title restores the header byte for byte; unlike an iNES file, this one is not
  // cut.
  EXPECT_EQ(ReadFileBytes("game.ffe"), original);
  EXPECT_NE(Row(17).find("Image saved."), std::string::npos);
}

TEST_F(Editor, PasofamiTitleFileWrittenAndErased) {
  MakePasofamiSet("Old", true);
  // Four Downs from the title pass mirroring, battery and Save and don't exit and reach Save and
  // exit.
  Edit("game.prm", Enter + "Set title" + Enter + Times(Down, 4) + Enter);
  EXPECT_EQ(ReadFileBytes("game.nam"), TitleBlockOf("Set title"));

  Edit("game.prm", Del + Esc + Times(Down, 4) + Enter);
  EXPECT_FALSE(PathExists("game.nam"));
  EXPECT_NE(Row(17).find("Image saved."), std::string::npos);

  // Without a .nam file nothing is erased and no error appears.
  Edit("game.prm", Del + Esc + Times(Down, 4) + Enter);
  EXPECT_FALSE(PathExists("game.nam"));
  EXPECT_NE(Row(17).find("Image saved."), std::string::npos);
  EXPECT_EQ(ReadFileBytes("game.prg"), PatternBytes(16384, 1));
}

TEST_F(Editor, ReadOnlyTitleFileStopsTheSaveBeforeTheHeader) {
  MakePasofamiSet("Old", true);
  MakeReadOnly("game.nam");
  // Changes the mirroring as well as the title, so that a parameter file written in spite of the
  // failure would show the difference.
  Edit("game.prm", Down + Enter + Up + Enter + "New" + Enter + Times(Down, 4) + Enter);
  EXPECT_NE(Row(2).find("An error occured while writing the image Header."), std::string::npos) << ScreenText();
  // The title file is written first, and its failure stops the save. With the other order the set
  // would be left half saved, with new mirroring beside the old title.
  EXPECT_EQ(ReadFileBytes("game.prm"), PasofamiPrm());
  EXPECT_EQ(ReadFileBytes("game.nam"), TitleBlockOf("Old"));
  // The error shown on the screen has also been taken, so it cannot turn up at a later file
  // operation.
  EXPECT_FALSE(FileErrorPending());
}

// --- Leaving -------------------------------------------------------------------------

TEST_F(Editor, LeavingWithChangesAsksBeforeTheyAreDiscarded) {
  InesFixture fixture;
  fixture.WithTitle = true;
  fixture.Title = "Same";
  const Bytes original = MakeInes(fixture);
  // Title removed, mirroring toggled, mapper stepped; the cursor on the bank mode.
  const std::string changes = Del + Esc + Times(Down, 3) + Enter + Down + Right;
  struct Ending {
    const char* name;
    std::string keys;
    std::string toSaveAndExit;  // from where the ending left the cursor
  };
  // The changes leave the cursor on the bank mode. Esc keeps it there, 6 Downs from Save and exit;
  // the other endings move it 7 rows down to Exit without save, from which Save and exit is one
  // Up.
  const Ending endings[] = {{"Esc", Esc, Times(Down, 6)},
                            {"exit without save by Enter", Times(Down, 7) + Enter, Up},
                            {"exit without save by Space", Times(Down, 7) + Space, Up}};
  struct Answer {
    const char* name;
    std::string keys;
    bool discards;
  };
  // No has the focus at first, so Yes takes Left and Enter, while a letter answers at once and in
  // either case.
  const Answer answers[] = {{"Yes", Left + Enter, true},
                            {"No", Enter, false},
                            {"Esc in the box", Esc, false},
                            {"the letter y", "y", true},
                            {"the letter N", "N", false}};
  for (const Ending& ending : endings) {
    for (const Answer& answer : answers) {
      SCOPED_TRACE(std::string(ending.name) + " / " + answer.name);
      WriteFileBytes("game.nes", original);
      // After an answer that keeps the changes, the remaining keys save them. After one that
      // discards them the editor has ended, and those keys must have no effect on the file.
      Edit("game.nes", changes + ending.keys + answer.keys + ending.toSaveAndExit + Enter);
      const Bytes file = ReadFileBytes("game.nes");
      if (answer.discards) {
        EXPECT_EQ(file, original);
        EXPECT_NE(Row(20).find("Image NOT saved."), std::string::npos);
      } else {
        // No went back to the form with every change, and the save wrote them.
        ASSERT_EQ(file.size(), original.size() - TitleBlockSize);
        // The mirroring bit flips and the mapper goes from 0 to 1, which adds 0x10 to byte 6: 0x00
        // becomes 0x11.
        EXPECT_EQ(file[6], (original[6] ^ 0x01) + 0x10);
        EXPECT_NE(Row(20).find("Image saved."), std::string::npos);
      }
    }
  }
}

// Compares two records directly, without a file or the form, because this comparison decides
// whether leaving the editor asks a question.
TEST(EditRules, UnsavedChangesAreTheFieldsTheEditorChanges) {
  ImageInfo loaded;
  loaded.Format = FormatInes;
  loaded.PrgPages = 1;
  // Without this size the header format toggle would be refused as for a file shorter than its
  // ROM, and its case below would find no difference.
  loaded.FileSize = 16 + 16384;  // room for the ROM its header declares
  loaded.Title = "Same";
  std::memcpy(loaded.TitleBlock, "Same", 4);
  struct Case {
    const char* name;
    std::function<void(ImageInfo&)> change;
    bool differs;
  };
  // An edit taken back counts as no change, since values are compared and not key presses. The
  // loaded size and HasTitle are left out, as a save may alter them by itself. The title block
  // counts apart from the title: byte 100 lies well behind the four letters of "Same".
  const Case cases[] = {
      {"nothing", [](ImageInfo&) {}, false},
      {"a toggle undone",
       [](ImageInfo& i) {
         ToggleItem(i, ItemBattery);
         ToggleItem(i, ItemBattery);
       },
       false},
      {"the file's status after a save",
       [](ImageInfo& i) {
         i.Loaded.Size = 99;
         i.HasTitle = true;
       },
       false},
      {"title", [](ImageInfo& i) { i.Title = "Other"; }, true},
      {"title removed", [](ImageInfo& i) { i.Title.clear(); }, true},
      {"title block", [](ImageInfo& i) { i.TitleBlock[100] = 1; }, true},
      {"program size", [](ImageInfo& i) { i.PrgPages = 2; }, true},
      {"character size", [](ImageInfo& i) { i.ChrPages = 1; }, true},
      {"mapper", [](ImageInfo& i) { i.Mapper = 1; }, true},
      {"mirroring", [](ImageInfo& i) { ToggleItem(i, ItemMirroring); }, true},
      {"battery", [](ImageInfo& i) { ToggleItem(i, ItemBattery); }, true},
      {"trainer", [](ImageInfo& i) { ToggleItem(i, ItemTrainer); }, true},
      {"four-screen", [](ImageInfo& i) { ToggleItem(i, ItemFourScreen); }, true},
      {"header format", [](ImageInfo& i) { ToggleItem(i, ItemHeaderFormat); }, true},
      {"an NES 2.0 field", [](ImageInfo& i) { i.Nes2Info.Timing = 1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that one change cannot hide behind another.
    ImageInfo now = loaded;
    c.change(now);
    EXPECT_EQ(EditsDiffer(now, loaded), c.differs);
  }
}

TEST_F(Editor, AfterASaveWithNothingChangedSinceTheEndSaysSaved) {
  const Bytes original = MakeInes(InesFixture{});
  struct Case {
    const char* name;
    std::string keys;
    const char* message;
    uint8_t byte6;
  };
  // Ends on Save and don't exit, 9 rows below the title, so the editor stays open with the
  // mirroring bit already on disk.
  const std::string toggleAndSave = Times(Down, 3) + Enter + Times(Down, 6) + Enter;
  // The closing message follows the last state, not the row used to leave: with nothing changed
  // since the save, even Exit without save says "Image saved." In the third case six Ups return to
  // the mirroring, which is toggled back and then discarded, so the file keeps the saved 0x01.
  const Case cases[] = {
      {"saved, then Esc", toggleAndSave + Esc, "Image saved.", 0x01},
      {"saved, then exit without save", toggleAndSave + Times(Down, 2) + Enter, "Image saved.", 0x01},
      {"saved, changed, discarded", toggleAndSave + Times(Up, 6) + Enter + Esc + Left + Enter, "Image NOT saved.",
       0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes("game.nes", original);
    Edit("game.nes", c.keys);
    const Bytes file = ReadFileBytes("game.nes");
    ASSERT_EQ(file.size(), original.size());
    EXPECT_EQ(file[6], c.byte6);
    EXPECT_NE(Row(20).find(c.message), std::string::npos) << Row(20);
  }

  MakePasofamiSet("Old", true);
  // Title and mirroring are both changed but no save row is used, so both files of the set must
  // keep their bytes: edits stay in memory until a save.
  Edit("game.prm", Enter + "New" + Enter + Down + Enter + Esc);
  EXPECT_EQ(ReadFileBytes("game.prm"), PasofamiPrm());
  EXPECT_EQ(ReadFileBytes("game.nam"), TitleBlockOf("Old"));
}

}  // namespace

}  // namespace cartola
