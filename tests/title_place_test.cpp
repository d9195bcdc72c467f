// Where the editor and the header load put an iNES title block when the
// header does not describe the file exactly: never over a byte of data, and
// always where the loader finds it again; refused where it could not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/image_info.h"
#include "support/image_checks.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// On the title row: type a new title.
std::string TypeTitle(const std::string& title) { return keys::Enter + title + keys::Enter; }

// From the title row: to item `item`, the keys there, then "Save and exit".
std::string AtItemThenSave(int item, const std::string& keys) {
  return Repeat(keys::Down, item - 1) + keys + Repeat(keys::Down, 10 - item) + keys::Enter;
}

// (A function: keys::Down belongs to another file's static initialisation.)
std::string Save() { return AtItemThenSave(1, ""); }

Bytes HeaderFile(uint8_t prg, uint8_t chr, uint8_t flags6, const std::string& title) {
  return Concat({0x4E, 0x45, 0x53, 0x1A, prg, chr, flags6, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TitleBlockOf(title));
}

InesFixture Image(int prg, int chr, uint8_t flags6, size_t extra, const std::string& title) {
  InesFixture fixture;
  fixture.Prg = prg;
  fixture.Chr = chr;
  fixture.Flags6 = flags6;
  fixture.Extra = extra;
  fixture.WithTitle = !title.empty();
  fixture.Title = title;
  return fixture;
}

struct TitleCase {
  const char* What;
  Bytes File;
  std::string Keys;  // the editor's keys; empty: tool o with `Header`
  Bytes Header;
  std::string Title;  // what loading the saved file gives
  bool Refused = false;
  size_t Size = 0;  // the saved file's size, when it matters
};

// Bytes 16 up to the end of the data in the file (less its title block).
Bytes DataOf(const Bytes& file, bool titled) { return Bytes(file.begin() + 16, file.end() - (titled ? 128 : 0)); }

// With 1 PRG page and no trainer, 8576 bytes behind the ROM and a title:
// with the trainer bit the data is a whole number of 8 KB pages, so the
// loader would not see a title there.
const size_t HidingExtra = 8576;

std::vector<TitleCase> Cases() {
  // An FFE image of 2 PRG and 1 CHR page converted: its header declares 2 PRG
  // pages and no CHR, the CHR page lies behind them.
  const Bytes converted = Concat({0x4E, 0x45, 0x53, 0x1A, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, PatternBytes(40960, 9));
  return {
      {"page count lowered, title kept",
       MakeInes(Image(2, 0, 0, 0, "Kept")),
       AtItemThenSave(2, keys::Left),
       {},
       "Kept"},
      {"page count raised into data",
       MakeInes(Image(1, 0, 0, 16384, "Kept")),
       AtItemThenSave(2, keys::Right),
       {},
       "Kept"},
      {"trainer switched on",
       MakeInes(Image(1, 1, 0, 0, "Old")),
       TypeTitle("New") + AtItemThenSave(7, keys::Enter),
       {},
       "New"},
      {"trainer switched off", MakeInes(Image(1, 1, 0x04, 0, "Kept")), AtItemThenSave(7, keys::Enter), {}, "Kept"},
      {"trainer switched on, no title",
       MakeInes(Image(1, 0, 0, 0, "")),
       AtItemThenSave(7, keys::Enter),
       {},
       "",
       false,
       16 + 512 + 16384},
      {"extra data behind the ROM", MakeInes(Image(1, 0, 0, 8192, "")), TypeTitle("New") + Save(), {}, "New"},
      {"an FFE-converted image", converted, TypeTitle("New") + Save(), {}, "New"},
      {"title the loader would not see",
       MakeInes(Image(1, 0, 0, HidingExtra, "Old")),
       AtItemThenSave(7, keys::Enter),
       {},
       "Old",
       true},
      {"o: a header that adds a trainer", MakeInes(Image(1, 1, 0, 512, "Old")), "", HeaderFile(1, 1, 0x04, "Loaded"),
       "Loaded"},
      {"o: a header that declares less", MakeInes(Image(1, 1, 0, 0, "Old")), "", HeaderFile(1, 0, 0, "Loaded"),
       "Loaded"},
      {"o: a header that declares more, untitled image", MakeInes(Image(1, 1, 0, 16384, "")), "",
       HeaderFile(2, 1, 0, "Loaded"), "Loaded"},
      {"o: title the loader would not see", MakeInes(Image(1, 0, 0, HidingExtra, "Old")), "",
       HeaderFile(1, 0, 0x04, "Loaded"), "Old", true},
  };
}

class TitlePlace : public ::testing::Test {
 protected:
  void TearDown() override { TakeFileError(); }
  MemoryDir Dir;
};

TEST_F(TitlePlace, NoDataIsWrittenOverAndTheTitleReadsBack) {
  for (const TitleCase& c : Cases()) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("game.nes", c.File);
    const bool titled = LoadedImage("game.nes").HasTitle;
    if (c.Keys.empty()) {
      WriteFileBytes("new.hdr", c.Header);
      RunToolToEnd({"o", "game.nes", "new.hdr"}, "", RunNamedTool);
    } else {
      ASSERT_TRUE(RunInProcess({"e", "game.nes"}, c.Keys, [] { RunEdit("game.nes"); }));
    }

    const Bytes after = ReadFileBytes("game.nes");
    if (c.Refused) {
      EXPECT_TRUE(ScreenShows("An error occured while writing the image Header."));
      EXPECT_EQ(after, c.File);
      continue;
    }
    const Bytes data = DataOf(c.File, titled);
    ASSERT_GE(after.size(), 16 + data.size());
    EXPECT_EQ(Bytes(after.begin() + 16, after.begin() + 16 + static_cast<long>(data.size())), data);
    const ImageInfo saved = LoadedImage("game.nes");
    EXPECT_EQ(saved.HasTitle, !c.Title.empty());
    EXPECT_EQ(saved.Title, c.Title.empty() ? "" : TitleFromBlock(TitleBlockOf(c.Title).data()));
    // In front of the new title block, the bytes of an old one keep their
    // values; only what lies beyond the old end is new, and zero.
    const size_t end = after.size() - (saved.HasTitle ? 128 : 0);
    for (size_t i = 16 + data.size(); i < end; ++i)
      ASSERT_EQ(after[i], i < c.File.size() ? c.File[i] : 0) << "at " << i;
    if (c.Size != 0) {
      EXPECT_EQ(after.size(), c.Size);
    }
  }
}

// An old header that declares more than the file holds hides the title its
// size shows; a 144-byte header file replaces that title all the same.
TEST_F(TitlePlace, LoadReplacesATitleTheOldHeaderHid) {
  const struct {
    const char* What;
    int Byte;
    uint8_t Value;
  } cases[] = {
      {"PRG pages beyond the file", 4, 4},
      {"a trainer the file lacks", 6, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const Bytes titled = MakeInes(Image(2, 1, 0, 0, "Old"));
    Bytes broken = titled;
    broken[c.Byte] = c.Value;
    WriteFileBytes("game.nes", broken);
    ASSERT_FALSE(LoadedImage("game.nes").HasTitle);
    const Bytes header = HeaderFile(2, 1, 0, "Loaded");
    WriteFileBytes("new.hdr", header);
    EXPECT_EQ(RunToolToEnd({"o", "game.nes", "new.hdr"}, "", RunNamedTool).ExitCode, 0);
    const Bytes data(titled.begin() + 16, titled.end() - 128);
    EXPECT_EQ(ReadFileBytes("game.nes"),
              Concat(Concat(Bytes(header.begin(), header.begin() + 16), data), TitleBlockOf("Loaded")));
    EXPECT_EQ(LoadedImage("game.nes").Title, TitleFromBlock(TitleBlockOf("Loaded").data()));
  }
}

}  // namespace

}  // namespace cartola
