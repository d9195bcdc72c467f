// iNES headers as real collections hold them: each generation (iNES 1.0,
// archaic, NES 2.0) read and written by its own rules, title blocks only
// behind the declared ROM, and files shorter than their header shown as such
// and never grown by an edit. (The header load's refusal of a ROM larger
// than the image is in header_files_test.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "platform/console.h"
#include "support/image_checks.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/steps/info_table.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// "NES" 1Ah, then `rest` from byte 4, zeros up to 16 bytes.
Bytes Header(const Bytes& rest) {
  Bytes header = Concat({0x4E, 0x45, 0x53, 0x1A}, rest);
  // `rest` starts at byte 4, so it may hold up to 12 bytes; the resize would cut a longer one to
  // keep the header at 16.
  header.resize(16, 0);
  return header;
}

// `length` must not exceed the size of `bytes`, or the end iterator would lie past the data.
Bytes Prefix(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + long(length)); }

// Nine characters, so behind the seven bytes of magic, page counts and byte 6 they fill bytes 7 to
// 15 exactly. The 'D' (44h) lands in byte 7: its high nibble with byte 6's C0h would make mapper
// 4Ch, 76, and 44h AND 0Ch = 04h is what marks the header archaic.
const Bytes DiskDude = {'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'};

// One header with the generation, mapper and format name expected when it is loaded. `DataBytes`
// belongs to the case, since the file's size helps decide whether an NES 2.0 marker is believed.
struct GenerationCase {
  const char* What;
  Bytes Header;
  size_t DataBytes;  // behind the header
  InesGeneration Generation;
  uint16_t Mapper;
  const char* Format;
};

// A header marked NES 2.0 counts as such only if its ROM fits the file. With byte 9 = 1 the first
// marked case declares 101h PRG pages, far more than the 16384 bytes there, and its byte 12 makes
// it archaic; the one a byte short has zeros in bytes 12 to 15 and falls back to iNES 1.0. A
// trainer counts too: 16 + 512 + 24576 bytes do not fit a file of 24592.
const GenerationCase GenerationCases[] = {
    {"ripper's tag: mapper 12, not 76", Concat({0x4E, 0x45, 0x53, 0x1A, 1, 1, 0xC0}, DiskDude), 16384 + 8192,
     InesArchaic, 12, "iNES composite (archaic)"},
    {"byte 7 AND 0Ch = 04h", Header({1, 1, 0x20, 0x34}), 16384 + 8192, InesArchaic, 2, "iNES composite (archaic)"},
    {"NES 2.0 marker, ROM larger than the file, byte 12 set", Header({1, 1, 0x00, 0x08, 0x05, 0x01, 7, 7, 1}),
     16384 + 8192, InesArchaic, 0, "iNES composite (archaic)"},
    {"VS UniSystem, PRG RAM, PAL", Header({1, 1, 0x10, 0x01, 0x02, 0x01}), 16384 + 8192, InesOne, 1, "iNES composite"},
    {"PlayChoice-10, byte 10, mapper 0x21", Header({1, 1, 0x10, 0x22, 0, 0, 0x32}), 16384 + 8192, InesOne, 0x21,
     "iNES composite"},
    {"byte 7 AND 0Ch = 0Ch, bytes 12 to 15 zero: mapper 4, not 0x14", Header({1, 1, 0x40, 0x1C, 0, 0, 0, 9}),
     16384 + 8192, InesArchaic, 4, "iNES composite (archaic)"},
    {"NES 2.0 marker, one byte short of its ROM", Header({1, 1, 0x00, 0x08, 0x10}), 16384 + 8192 - 1, InesOne, 0,
     "iNES composite"},
    {"NES 2.0 marker and trainer, ROM fits only without it", Header({1, 1, 0x04, 0x08}), 16384 + 8192, InesOne, 0,
     "iNES composite"},
    {"NES 2.0, exactly its ROM", Header({1, 1, 0x00, 0x08, 0x10}), 16384 + 8192, InesNes2, 0,
     "iNES composite (NES 2.0)"},
};

class InesGenerations : public ::testing::Test {
 protected:
  // Runs before `Dir` is destroyed, and takes a file error left by the test so that it does not
  // reach the next one.
  void TearDown() override { TakeFileError(); }
  TempDir Dir;
};

// A battery toggle written back: iNES 1.0 and NES 2.0 keep every other bit
// of bytes 7 to 15; an archaic header's bytes 7 to 15 are cleared, the
// mapper's high nibble written from the mapper shown.
TEST_F(InesGenerations, EachIsReadAndWrittenByItsOwnRules) {
  for (const GenerationCase& c : GenerationCases) {
    SCOPED_TRACE(c.What);
    const Bytes image = Concat(c.Header, PatternBytes(c.DataBytes, 3));
    WriteFileBytes("game.nes", image);
    ImageInfo info = LoadedImage("game.nes");
    EXPECT_EQ(info.Generation, c.Generation);
    EXPECT_EQ(info.Mapper, c.Mapper);
    StartInProcess({});
    ShowImageInfo(info, 0);
    EXPECT_TRUE(ScreenShows(std::string("Image format        ") + c.Format)) << ScreenAsPlainText();

    // No case has the battery bit set in byte 6, so this switches it on in each one and the write
    // has exactly one field to change.
    info.Battery = !info.Battery;
    ASSERT_TRUE(WriteImageHeader(info));
    Bytes expected = image;
    expected[6] ^= 0x02;
    if (c.Generation == InesArchaic) {
      // Stops before byte 16, where the ROM data begins and must stay as it was. The archaic
      // mappers here are all below 16, so byte 7 ends as 0: the ripper's tag is gone and the
      // mapper stays 12.
      std::fill(expected.begin() + 7, expected.begin() + 16, 0);
      expected[7] = static_cast<uint8_t>(c.Mapper & 0xF0);
    }
    EXPECT_EQ(ReadFileBytes("game.nes"), expected);
  }
}

// `Titled` says whether the file's last 128 bytes are to be taken as a title block.
struct TitleCase {
  const char* What;
  Bytes File;
  bool Titled;
};

std::vector<TitleCase> TitleCases() {
  const Bytes title = TitleBlockOf("Title");
  // With 0Fh in byte 9, byte 4 is an exponent and a multiplier: 28h is exponent 10, multiplier
  // bits 0, so 2^10 x 1 = 1024 bytes. Read as a count of 16 KB pages it would put the ROM's end
  // far behind the file's.
  const Bytes nes2Small = Header({0x28, 1, 0x00, 0x08, 0, 0x0F});  // PRG 1 KB (exponent), CHR 8 KB
  const Bytes classic = Header({1, 1});
  // The sizes sit at the edges of the rule. In 128 bytes a title would start at byte 0, over the
  // header; in 144 it starts at byte 16. A trainer bit moves the end of the declared data to 528,
  // behind a 144-byte file, so the real title block there is not accepted.
  return {
      {"a 128-byte file: its last bytes are its header", Concat(Header({}), PatternBytes(112, 1)), false},
      {"a 144-byte file: a title behind the header", Concat(Header({}), title), true},
      {"NES 2.0, 1 KB PRG and 8 KB CHR, nothing behind", Concat(nes2Small, PatternBytes(1024 + 8192, 2)), false},
      {"NES 2.0, 1 KB PRG and 8 KB CHR, a title behind", Concat(Concat(nes2Small, PatternBytes(9216, 2)), title), true},
      {"NES 2.0 with miscellaneous ROM behind its CHR",
       Concat(Header({1, 1, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 1}), PatternBytes(16384 + 8192 + 128, 3)), false},
      {"NES 2.0, 127 bytes behind the ROM", Concat(Header({1, 1, 0x00, 0x08}), PatternBytes(16384 + 8192 + 127, 4)),
       false},
      {"iNES 1.0 cut short of its ROM", Prefix(Concat(Header({2, 1}), PatternBytes(40960, 5)), 30000), false},
      {"iNES 1.0, 100 bytes behind the ROM", Concat(classic, PatternBytes(16384 + 8192 + 100, 6)), false},
      {"iNES 1.0, a title behind the ROM", Concat(Concat(classic, PatternBytes(16384 + 8192, 7)), title), true},
      {"trainer bit, a file of header, title and less than a trainer", Concat(Header({0, 0, 0x04}), title), false},
  };
}

TEST_F(InesGenerations, ATitleBlockLiesWhollyBehindTheDeclaredRom) {
  for (const TitleCase& c : TitleCases()) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", c.File);
    const ImageInfo info = LoadedImage("game.nes");
    EXPECT_EQ(info.HasTitle, c.Titled);
    // The expected text goes through the same conversion as a loaded title, so the test does not
    // depend on how a block is padded. An untitled image must have an empty title, not leftover
    // ROM bytes.
    EXPECT_EQ(info.Title, c.Titled ? TitleFromBlock(TitleBlockOf("Title").data()) : "");
  }
}

// `Shown` and `NotShown` are pieces of text looked for anywhere on the screen, so their inner
// spacing must match the view's columns.
struct ViewCase {
  const char* What;
  Bytes File;
  std::vector<std::string> Shown;
  std::vector<std::string> NotShown;
};

std::vector<ViewCase> ViewCases() {
  const size_t rom = 16384 + 8192;
  // The cut dump declares 16 + 2 x 16384 + 8192 = 40976 bytes and has 30000, hence 10976 missing.
  // The space after "12 " keeps a longer number such as 120 from matching.
  return {
      {"iNES 1.0 fields that are set",
       Concat(Header({1, 1, 0x00, 0x01, 0x02, 0x01, 0x32}), PatternBytes(rom, 1)),
       {"Console type        VS UniSystem", "PRG RAM             16384 bytes (2 x 8kb pages)",
        "TV system           PAL", "Byte 10             PAL, no PRG RAM, bus conflicts (32h)"},
       {"Missing"}},
      {"only PlayChoice-10",
       Concat(Header({1, 1, 0x00, 0x02}), PatternBytes(rom, 1)),
       {"Console type        PlayChoice-10"},
       {"PRG RAM", "TV system", "Byte 10"}},
      {"a cut dump",
       Prefix(Concat(Header({2, 1}), PatternBytes(40960, 2)), 30000),
       {"Image title         (none)", "Missing  10976 bytes: the file is shorter than its header declares"},
       {}},
      {"archaic: its bytes 7 to 15 are no fields",
       Concat(Concat({0x4E, 0x45, 0x53, 0x1A, 1, 1, 0xC0}, DiskDude), PatternBytes(rom, 3)),
       {"Bank mode           12 "},
       {"Console type", "PRG RAM", "Missing"}},
  };
}

TEST_F(InesGenerations, TheViewShowsSetFieldsAndMissingBytesInRowsOfTheirOwn) {
  for (const ViewCase& c : ViewCases()) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", c.File);
    ASSERT_TRUE(RunInProcess({"w", "game.nes"}, "", [] { RunView("game.nes"); }));
    const std::string screen = ScreenAsPlainText();
    for (const std::string& row : c.Shown) EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
    for (const std::string& row : c.NotShown) EXPECT_EQ(screen.find(row), std::string::npos) << row;
  }
}

// From the title row: to item `item`, the keys there, back to the title row,
// then "Save and exit", two rows up from it whatever rows the header adds.
std::string AtItemThenSave(int item, const std::string& keys) {
  // The parameter `keys` does not hide the namespace: a name before `::` is looked up only among
  // namespaces and types. `item` counts from 1, the title row, and the keys passed must leave the
  // cursor on their item, or the way back up ends on another row.
  return Repeat(keys::Down, item - 1) + keys + Repeat(keys::Up, item - 1) + keys::Up + keys::Up + keys::Enter;
}

std::string TypedTitleThenSave(const std::string& title) {
  // The second Enter ends the typing with the cursor still on the title row, so item 1 with no
  // further keys goes straight to the save.
  return keys::Enter + title + keys::Enter + AtItemThenSave(1, "");
}

struct EditCase {
  const char* What;
  Bytes File;
  std::string Keys;
  bool Refused;
  Bytes Expected;  // the file after the save; the file as it was when refused
};

std::vector<EditCase> EditCases() {
  const Bytes cut = Prefix(Concat(Header({2, 1}), PatternBytes(40960, 2)), 30000);
  const Bytes misc = Concat(Header({1, 1, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 1}), PatternBytes(16384 + 8192 + 300, 3));
  const Bytes small = Concat(Header({0x28, 1, 0x00, 0x08, 0, 0x0F}), PatternBytes(1024 + 8192, 4));
  // Takes the file by value, so the `cut` used by several cases stays unchanged.
  const auto with = [](Bytes file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
  };
  // A title added to the cut dump would start at byte 30000, inside the declared ROM that runs to
  // 40976, and would not be read back as one; the save is refused. The small NES 2.0 file ends
  // exactly with its ROM, at 16 + 1024 + 8192 = 9232, so its title is appended there.
  return {
      {"cut dump, mirroring toggled", cut, AtItemThenSave(4, keys::Enter), false, with(cut, 6, 0x01)},
      {"cut dump, trainer switched on", cut, AtItemThenSave(7, keys::Enter), false, with(cut, 6, 0x04)},
      {"cut dump, a title typed", cut, TypedTitleThenSave("Whole"), true, cut},
      {"NES 2.0 miscellaneous ROM, a title typed", misc, TypedTitleThenSave("Title"), true, misc},
      {"NES 2.0, 1 KB PRG, a title typed", small, TypedTitleThenSave("Title"), false,
       Concat(small, TitleBlockOf("Title"))},
  };
}

TEST_F(InesGenerations, AnEditNeverPadsAShortFileNorHidesATitle) {
  for (const EditCase& c : EditCases()) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", c.File);
    ASSERT_TRUE(RunInProcess({"e", "game.nes"}, c.Keys, [] { RunEdit("game.nes"); }));
    // Checked both ways: the message must appear for a refused save and must be absent after one
    // that went through.
    EXPECT_EQ(ScreenShows("An error occured while writing the image Header."), c.Refused);
    EXPECT_EQ(ReadFileBytes("game.nes"), c.Expected);
    // Only the case whose file grew by a title block must load with a title; the toggles keep the
    // file's size and must not make ROM bytes look like one.
    if (!c.Refused) {
      EXPECT_EQ(LoadedImage("game.nes").HasTitle, c.Expected.size() > c.File.size());
    }
  }
}

}  // namespace

}  // namespace cartola
