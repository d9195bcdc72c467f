// The editor's mapper numbers typed on the bank mode row, its rows below the
// table (the header format of an iNES 1.0 image, the fields of an NES 2.0
// header), and the 16 header bytes each change writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/image_info.h"
#include "platform/console.h"
#include "screen/banner.h"
#include "support/image_checks.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/edit/edit_steps.h"
#include "tools/tools.h"

namespace cartola {

namespace {

using namespace keys;

constexpr size_t DataBytes = 2 * 16384 + 8192;

Bytes ImageOf(const Bytes& header) { return Concat(header, PatternBytes(DataBytes, 5)); }

Bytes HeaderOf(const std::string& name) {
  const Bytes file = ReadFileBytes(name);
  return Bytes(file.begin(), file.begin() + 16);
}

void Edit(const std::string& name, const std::string& keys) {
  ASSERT_TRUE(RunInProcess({"e", name}, keys, [&] { RunEdit(name); }));
}

// Down `rows` rows from the title, the keys there, back up to the title and
// up round the end to "Save and exit", Enter.
std::string ChangeAndSave(int rows, const std::string& keys) {
  return Repeat(Down, rows) + keys + Repeat(Up, rows + 2) + Enter;
}

std::string PlainTextRow(int row) {
  const std::string text = ScreenAsPlainText();
  size_t start = 0;
  for (int i = 1; i < row; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

class EditFields : public ::testing::Test {
 protected:
  void TearDown() override { TakeFileError(); }
  TempDir Dir;
};

// Mapper 289 (submapper 3), Vs. System, and every field's neighbouring bits
// set, so a change that spills over shows.
const Bytes Nes2Header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x11, 0x29, 0x31, 0x00, 0x57, 0x68, 0xF1, 0x23, 0xFD, 0xC5};

// The rows of that image below the title, in the order Down visits them.
enum Nes2Row : int {
  RowBankMode = 4,
  RowSubmapper = 8,
  RowTiming,
  RowPrgRam,
  RowPrgNvram,
  RowChrRam,
  RowChrNvram,
  RowConsoleType,
  RowExpansion,
  RowVsPpu,
  RowVsHardware,
};

TEST_F(EditFields, EachNes2FieldChangesOnlyItsOwnBits) {
  const struct {
    const char* What;
    int Row;
    std::string Keys;
    std::vector<Change> Written;
    const char* Shown;  // the row as the form shows it after the change
  } cases[] = {
      {"submapper up", RowSubmapper, Right, {{8, 0x41}}, "Submapper           4"},
      {"timing up", RowTiming, Right, {{12, 0xF2}}, "Timing          Multiple-region"},
      {"timing stops at Dendy", RowTiming, Repeat(Right, 5), {{12, 0xF3}}, "Timing          Dendy"},
      {"PRG RAM down", RowPrgRam, Left, {{10, 0x56}}, "PRG RAM             4096 bytes"},
      {"PRG RAM down to none", RowPrgRam, Repeat(Left, 9), {{10, 0x50}}, "PRG RAM             (none)"},
      {"PRG NVRAM up", RowPrgNvram, Right, {{10, 0x67}}, "PRG NVRAM       4096 bytes"},
      {"CHR RAM up", RowChrRam, Right, {{11, 0x69}}, "CHR RAM             32768 bytes"},
      {"CHR RAM stops at 2 MB", RowChrRam, Repeat(Right, 9), {{11, 0x6F}}, "CHR RAM             2097152 bytes"},
      {"CHR NVRAM down", RowChrNvram, Left, {{11, 0x58}}, "CHR NVRAM       2048 bytes"},
      {"console type up", RowConsoleType, Right, {{7, 0x2A}}, "Console type        PlayChoice-10"},
      // A VS PPU type set, then the VS System left: byte 13 as loaded.
      {"VS PPU up, then console type up",
       RowConsoleType,
       Down + Down + Right + Up + Up + Right,
       {{7, 0x2A}},
       "Console type        PlayChoice-10"},
      {"expansion device up", RowExpansion, Right, {{15, 0xC6}}, "Expansion       6"},
      {"VS PPU up", RowVsPpu, Right, {{13, 0x24}}, "VS PPU type         4"},
      {"VS hardware down", RowVsHardware, Left, {{13, 0x13}}, "VS hardware     1"},
      {"mapper typed", RowBankMode, "1000" + Enter, {{6, 0x81}, {7, 0xE9}, {8, 0x03}}, "Bank mode           1000"},
      {"mapper stepped to the nearest known",
       RowBankMode,
       Right,
       {{6, 0x21}, {8, 0x00}},
       "Bank mode           34 32kB ROM switch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", ImageOf(Nes2Header));
    Edit("game.nes", ChangeAndSave(c.Row, c.Keys));
    EXPECT_EQ(HeaderOf("game.nes"), Changed(Nes2Header, c.Written));
    EXPECT_TRUE(ScreenShows(c.Shown)) << ScreenAsPlainText();
    EXPECT_TRUE(ScreenShows("Image saved."));
    EXPECT_EQ(ReadFileBytes("game.nes").size(), 16 + DataBytes);
  }
}

TEST_F(EditFields, MapperNumbersAreTypedOnTheBankModeRow) {
  const Bytes classic = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0xD1, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};  // mapper 13
  const struct {
    const char* What;
    const Bytes& Header;
    std::string Keys;  // on the bank mode row
    uint16_t Mapper;
    int Bells;
  } cases[] = {
      {"typed, Enter", classic, "176" + Enter, 176, 0},
      {"typed, then the row left", classic, "176" + Down + Up, 176, 0},
      {"typed, Esc drops it", classic, "17" + Esc, 13, 0},
      {"Backspace takes a digit back", classic, "99" + Backspace + "8" + Enter, 98, 0},
      {"a digit past 255 refused", classic, "256" + Enter, 25, 1},
      {"typed, then Right steps from it", classic, "14" + Right, 15, 0},
      {"Right from an unnamed mapper", classic, Right, 15, 0},
      {"Left from an unnamed mapper", classic, Left, 12, 0},
      {"NES 2.0 takes 4095", Nes2Header, "4095" + Enter, 4095, 0},
      {"NES 2.0 refuses 4096", Nes2Header, "4096" + Enter, 409, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", ImageOf(c.Header));
    Edit("game.nes", ChangeAndSave(RowBankMode, c.Keys));
    EXPECT_EQ(BellCount(), c.Bells);
    EXPECT_EQ(LoadedImage("game.nes").Mapper, c.Mapper);
    ASSERT_TRUE(RunInProcess({"w", "game.nes"}, "", RunNamedTool));
    EXPECT_TRUE(ScreenShows("Bank mode           " + std::to_string(c.Mapper) + " ")) << ScreenAsPlainText();
  }
  // Digits elsewhere do nothing: the program size row takes none.
  WriteFileBytes("game.nes", ImageOf(classic));
  Edit("game.nes", ChangeAndSave(1, "5" + Enter));
  EXPECT_EQ(ReadFileBytes("game.nes"), ImageOf(classic));
}

TEST_F(EditFields, TheNumberShowsWhileItIsTyped) {
  StartInProcess({"e", "game.nes"});
  ShowBanner("Edit a Cartola", 21);
  ImageInfo image;
  image.FileName = "game.nes";
  image.Format = FormatInes;
  image.PrgPages = 1;
  image.Mapper = 13;
  MapperEntry entry;
  ASSERT_TRUE(TypeMapperDigit(entry, '4', image));
  DrawEditForm(WithMapperEntry(image, entry), ItemBankMode, true);
  EXPECT_TRUE(ScreenShows("Bank mode           4 Nintendo MMC3"));
  EXPECT_TRUE(ScreenShows("Press `Enter' to take the number; `Esc' to drop it."));
  EXPECT_EQ(image.Mapper, 13);
}

// What an NES 2.0 header states, decoded from the definition's byte layout
// alone, beside the program's own reading.
struct StatedFacts {
  int Mapper = 0;
  int Submapper = 0;
  int64_t PrgRom = 0;
  int64_t ChrRom = 0;
  int64_t PrgRam = 0;
  int64_t PrgNvram = 0;
  int64_t ChrRam = 0;
  int64_t ChrNvram = 0;
  bool Battery = false;
  int Console = 0;  // 0 NES, 1 Vs. System, 2 PlayChoice-10, 3 extended
  int Timing = 0;   // 0 NTSC, 1 PAL, 2 multiple-region, 3 Dendy
  bool operator==(const StatedFacts& o) const {
    return Mapper == o.Mapper && Submapper == o.Submapper && PrgRom == o.PrgRom && ChrRom == o.ChrRom &&
           PrgRam == o.PrgRam && PrgNvram == o.PrgNvram && ChrRam == o.ChrRam && ChrNvram == o.ChrNvram &&
           Battery == o.Battery && Console == o.Console && Timing == o.Timing;
  }
};

int64_t RomBytesByDefinition(uint8_t low, uint8_t high, int64_t unit) {
  if (high != 0x0F) return (int64_t{high} << 8 | low) * unit;
  return (int64_t{1} << (low >> 2)) * ((low & 0x03) * 2 + 1);
}

int64_t RamBytesByDefinition(uint8_t shift) { return shift == 0 ? 0 : int64_t{64} << shift; }

StatedFacts DecodeByDefinition(const Bytes& h) {
  EXPECT_EQ(h[7] & 0x0C, 0x08) << "no NES 2.0 marker";
  StatedFacts facts;
  facts.Mapper = (h[6] >> 4) | (h[7] & 0xF0) | (h[8] & 0x0F) << 8;
  facts.Submapper = h[8] >> 4;
  facts.PrgRom = RomBytesByDefinition(h[4], h[9] & 0x0F, 16384);
  facts.ChrRom = RomBytesByDefinition(h[5], h[9] >> 4, 8192);
  facts.PrgRam = RamBytesByDefinition(h[10] & 0x0F);
  facts.PrgNvram = RamBytesByDefinition(h[10] >> 4);
  facts.ChrRam = RamBytesByDefinition(h[11] & 0x0F);
  facts.ChrNvram = RamBytesByDefinition(h[11] >> 4);
  facts.Battery = (h[6] & 0x02) != 0;
  facts.Console = h[7] & 0x03;
  facts.Timing = h[12] & 0x03;
  return facts;
}

// The switch states what iNES 1.0 implies, each case byte for byte and as
// decoded; every case's header has mapper 0x54 or 0x04 and 2 PRG pages.
TEST_F(EditFields, HeaderFormatTurnsAnInesOneImageIntoNes2StatingItsImpliedFacts) {
  auto facts = [](int chrPages, bool battery, int64_t prgRam, int64_t prgNvram, int64_t chrRam, int console, int timing,
                  int mapper = 0x04) {
    StatedFacts f;
    f.Mapper = mapper;
    f.PrgRom = 32768;
    f.ChrRom = chrPages * 8192;
    f.Battery = battery;
    f.PrgRam = prgRam;
    f.PrgNvram = prgNvram;
    f.ChrRam = chrRam;
    f.Console = console;
    f.Timing = timing;
    return f;
  };
  const struct {
    const char* What;
    Bytes Header;
    std::vector<Change> Written;
    StatedFacts Facts;
  } cases[] = {
      {"nothing to carry",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x41, 0x50, 0, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x58}},
       facts(1, false, 0, 0, 0, 0, 0, 0x54)},
      {"byte 10 is cleared, no size",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x00, 0, 0, 0x32, 0, 0, 0, 0, 0},
       {{7, 0x08}, {10, 0x00}},
       facts(1, false, 0, 0, 0, 0, 0)},
      {"no CHR ROM: 8 KB of CHR RAM",
       {0x4E, 0x45, 0x53, 0x1A, 2, 0, 0x40, 0x00, 0, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x08}, {11, 0x07}},
       facts(0, false, 0, 0, 8192, 0, 0)},
      {"battery, byte 8 zero: 8 KB PRG NVRAM",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x42, 0x00, 0, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x08}, {10, 0x70}},
       facts(1, true, 0, 8192, 0, 0, 0)},
      {"battery, byte 8 two: 16 KB PRG NVRAM",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x42, 0x00, 2, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x08}, {8, 0x00}, {10, 0x80}},
       facts(1, true, 0, 16384, 0, 0, 0)},
      {"no battery, byte 8 two: 16 KB PRG RAM",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x00, 2, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x08}, {8, 0x00}, {10, 0x08}},
       facts(1, false, 16384, 0, 0, 0, 0)},
      {"24 KB of PRG RAM rounds up to 32 KB",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x00, 3, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x08}, {8, 0x00}, {10, 0x09}},
       facts(1, false, 32768, 0, 0, 0, 0)},
      {"byte 9 PAL: timing",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x00, 0, 1, 0, 0, 0, 0, 0, 0},
       {{7, 0x08}, {9, 0x00}, {12, 0x01}},
       facts(1, false, 0, 0, 0, 0, 1)},
      {"VS UniSystem: console type 1",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x01, 0, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x09}},
       facts(1, false, 0, 0, 0, 1, 0)},
      {"PlayChoice-10: console type 2",
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x02, 0, 0, 0, 0, 0, 0, 0, 0},
       {{7, 0x0A}},
       facts(1, false, 0, 0, 0, 2, 0)},
      {"all at once",
       {0x4E, 0x45, 0x53, 0x1A, 2, 0, 0x42, 0x02, 4, 1, 0x13, 0, 0, 0, 0, 0},
       {{7, 0x0A}, {8, 0x00}, {9, 0x00}, {10, 0x90}, {11, 0x07}, {12, 0x01}},
       facts(0, true, 0, 32768, 8192, 2, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", ImageOf(c.Header));
    Edit("game.nes", ChangeAndSave(8, Enter));
    const Bytes written = Changed(c.Header, c.Written);
    EXPECT_EQ(ReadFileBytes("game.nes"), ImageOf(written));
    EXPECT_TRUE(DecodeByDefinition(HeaderOf("game.nes")) == c.Facts);
    const ImageInfo loaded = LoadedImage("game.nes");
    EXPECT_EQ(loaded.Generation, InesNes2);
    EXPECT_EQ(loaded.Mapper, c.Facts.Mapper);
  }
}

// VS UniSystem and PlayChoice-10 both set name no one console type: the
// switch is refused (its help row is in edit_test).
TEST_F(EditFields, HeaderFormatIsRefusedWhileBothConsoleBitsAreSet) {
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x40, 0x03, 0, 0, 0, 0, 0, 0, 0, 0};
  WriteFileBytes("game.nes", ImageOf(header));
  Edit("game.nes", ChangeAndSave(8, Enter + Right));
  EXPECT_TRUE(ScreenShows("Header format       iNES 1.0"));
  EXPECT_EQ(ReadFileBytes("game.nes"), ImageOf(header));
}

TEST_F(EditFields, AfterTheSwitchTheNes2RowsAreThereAndTheCursorOnTheFirst) {
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x41, 0x50, 0, 1, 0, 0, 0, 0, 0, 0};
  WriteFileBytes("game.nes", ImageOf(header));
  // The switch, then Right: the submapper row has the cursor.
  Edit("game.nes", Repeat(Down, 8) + Enter + Right + Repeat(Up, 10) + Enter);
  EXPECT_EQ(HeaderOf("game.nes"), Changed(header, {{7, 0x58}, {8, 0x10}, {9, 0x00}, {12, 0x01}}));
  EXPECT_TRUE(ScreenShows("iNES composite (NES 2.0)"));
  EXPECT_TRUE(ScreenShows("Submapper           1"));
  EXPECT_TRUE(ScreenShows("Timing          PAL"));
  EXPECT_FALSE(ScreenShows("Header format"));
  // A file shorter than its ROM stays iNES 1.0: NES 2.0 would not read back.
  Bytes cut = ImageOf(header);
  cut.pop_back();
  WriteFileBytes("game.nes", cut);
  Edit("game.nes", Repeat(Down, 8) + Enter + Repeat(Up, 10) + Enter);
  EXPECT_EQ(ReadFileBytes("game.nes"), cut);
  EXPECT_TRUE(ScreenShows("Header format       iNES 1.0"));
  // Switched and left without a save: the change is asked about.
  WriteFileBytes("game.nes", ImageOf(header));
  Edit("game.nes", Repeat(Down, 8) + Enter + Esc + Enter);
  EXPECT_TRUE(ScreenShows("Image NOT saved."));
  EXPECT_EQ(ReadFileBytes("game.nes"), ImageOf(header));
}

TEST_F(EditFields, TheNes2RowsStandInPairsBelowTheTable) {
  struct Case {
    const char* What;
    Bytes Header;
    int Item;
    int Row;          // screen row of the chosen item
    bool RightHalf;   // it is the right one of its pair
    int FirstAction;  // screen row of "Save and don't exit"
  };
  const Bytes vs = Nes2Header;
  const Bytes nes = Changed(Nes2Header, {{7, 0x28}});
  const Case cases[] = {
      {"submapper", nes, ItemSubmapper, 14, false, 19},
      {"timing", nes, ItemTiming, 14, true, 19},
      {"expansion", nes, ItemExpansion, 17, true, 19},
      {"VS PPU, no gap above the actions", vs, ItemVsPpu, 18, false, 19},
      {"VS hardware", vs, ItemVsHardware, 18, true, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", ImageOf(c.Header));
    ImageInfo image = LoadedImage("game.nes");
    StartInProcess({"e", "game.nes"});
    EXPECT_EQ(EditBannerHeight(image), 24);
    ShowBanner("Edit a Cartola", EditBannerHeight(image));
    DrawEditForm(image, c.Item);
    const int left = c.RightHalf ? 41 : 3;  // screen columns of the chosen half
    EXPECT_EQ(CellAttr(left, c.Row) >> 4, 4);
    EXPECT_EQ(CellAttr(left + 36, c.Row) >> 4, 4);
    EXPECT_EQ(CellAttr(c.RightHalf ? 3 : 41, c.Row) >> 4, 1);  // the other half stays blue
    EXPECT_NE(Row(c.FirstAction).find("Save and don't exit"), std::string::npos);
    EXPECT_NE(Row(23).find("Press `Right' to increase; `Left' to decrease."), std::string::npos);
    // The plain text marks the chosen half with ">" just left of it (the
    // frame's first cell is 3 bytes of UTF-8, the rest of the row ASCII).
    const std::string line = PlainTextRow(c.Row);
    EXPECT_EQ(line.find('>'), static_cast<size_t>(left - 1 + 1)) << line;
  }
  // A console type without a detail row: the gap above the actions is back,
  // and the detail row is gone from it.
  ImageInfo image = LoadedImage("game.nes");
  image.Nes2Info.ConsoleType = ConsolePlayChoice;
  DrawEditForm(image, ItemConsoleType);
  EXPECT_EQ(Row(18), "\xE2\x95\x91" + std::string(78, ' ') + "\xE2\x95\x91");
  EXPECT_NE(Row(19).find("Save and don't exit"), std::string::npos);
}

}  // namespace

}  // namespace cartola
