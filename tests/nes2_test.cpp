// NES 2.0 headers: recognised by the loader, shown by the view, kept by the
// editor's saves but for what the user changed, moved whole by the header
// tools; page counts above 255 written in that form by convert and join; the
// warning when a layout cannot keep the fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/image_info.h"
#include "platform/console.h"
#include "support/image_checks.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "support/transform_checks.h"
#include "tools/list_format.h"
#include "tools/steps/info_table.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// A file of `size` bytes beginning with `start`, the rest a hole of zeros.
void WriteSparseFile(const std::string& name, const Bytes& start, uintmax_t size) {
  WriteFileBytes(name, start);
  ResizeFile(name, size);
}

Bytes FirstBytes(const std::string& name, size_t count) {
  Bytes bytes = ReadFileBytes(name);
  bytes.resize(std::min(bytes.size(), count));
  return bytes;
}

void Edit(const std::string& name, const std::string& keys) {
  ASSERT_TRUE(RunInProcess({"e", name}, keys, [&] { RunEdit(name); }));
}

// From the title row: to item `item` of the table, the keys there, back to
// the title, then up round the end to "Save and exit".
std::string EditAndSave(int item, const std::string& keys) {
  return Repeat(keys::Down, item - 1) + keys + Repeat(keys::Up, item - 1 + 2) + keys::Enter;
}

struct Nes2Case {
  const char* What;
  Bytes Header;
  uintmax_t DataBytes;  // behind the header
  int32_t Prg, Chr;
  uint16_t Mapper;
  std::vector<std::string> Shown;  // rows of the view
  std::vector<Change> Toggled;     // mirroring toggled
  std::vector<Change> Lowered;     // one program page fewer
  std::vector<Change> NextMapper;  // Right on the bank mode
};

const Nes2Case Cases[] = {
    {"mapper 300, submapper 2",
     {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0xC1, 0x28, 0x21, 0, 0, 0, 0, 0, 0, 0},
     2 * 16384 + 8192,
     2,
     1,
     300,
     {"Image format        iNES composite (NES 2.0)", "Bank mode           300", "Mapper / submapper  300 / 2",
      "Timing              NTSC"},
     {{6, 0xC0}},
     {{4, 1}},
     {{6, 0x21}, {8, 0x00}}},  // the nearest known number, submapper 0
    {"PRG RAM and CHR NVRAM",
     {0x4E, 0x45, 0x53, 0x1A, 2, 0, 0x42, 0x08, 0x10, 0, 0x07, 0x70, 0, 0, 0, 0},
     2 * 16384,
     2,
     0,
     4,
     {"Mapper / submapper  4 / 1", "PRG RAM / NVRAM     8192 bytes / (none)",
      "CHR RAM / NVRAM     (none) / 8192 bytes"},
     {{6, 0x43}},
     {{4, 1}},
     {{6, 0x52}, {8, 0x00}}},
    {"PRG NVRAM, CHR RAM, PAL",
     {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x12, 0x08, 0, 0, 0x90, 0x0A, 0x01, 0, 0x02, 0x05},
     2 * 16384 + 8192,
     2,
     1,
     1,
     {"PRG RAM / NVRAM     (none) / 32768 bytes", "CHR RAM / NVRAM     65536 bytes / (none)",
      "Timing              PAL"},
     {{6, 0x13}},
     {{4, 1}},
     {{6, 0x22}}},
    {"Vs. System, mapper 99",
     {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x30, 0x69, 0, 0, 0, 0, 0x03, 0x23, 0, 0},
     2 * 16384 + 8192,
     2,
     1,
     99,
     {"Bank mode           99  ", "Timing              Dendy",
      "Console type        Vs. System (PPU type 3, hardware type 2)"},
     {{6, 0x31}},
     {{4, 1}},
     {{6, 0x20}, {7, 0x29}}},
    {"exponent PRG size of 48 KB, submapper 3",
     {0x4E, 0x45, 0x53, 0x1A, 0x39, 1, 0x00, 0x08, 0x30, 0x0F, 0, 0, 0x02, 0, 0, 0},
     3 * 16384 + 8192,
     3,
     1,
     0,
     {"Program size        49152 bytes (3 x 16kb pages)", "Mapper / submapper  0 / 3",
      "Timing              Multiple-region"},
     {{6, 0x01}},
     {{4, 2}, {9, 0x00}},
     {{6, 0x10}, {8, 0x00}}},
    {"256 PRG pages, extended console",
     {0x4E, 0x45, 0x53, 0x1A, 0, 0, 0x00, 0x0B, 0, 0x01, 0, 0, 0, 0x04, 0, 0},
     256 * 16384,
     256,
     0,
     0,
     {"Program size        4194304 bytes (256 x 16kb pages)", "Console type        Extended console type 4"},
     {{6, 0x01}},
     {{4, 0xFF}, {9, 0x00}},
     {{6, 0x10}}},
};

class Nes2Test : public ::testing::Test {
 protected:
  void TearDown() override { TakeFileError(); }
  MemoryDir Dir;
};

TEST_F(Nes2Test, HeadersAreLoadedShownAndKeptButForWhatWasEdited) {
  for (const Nes2Case& c : Cases) {
    SCOPED_TRACE(c.What);
    WriteSparseFile("game.nes", c.Header, 16 + c.DataBytes);
    const ImageInfo info = LoadedImage("game.nes");
    EXPECT_EQ(info.Generation, InesNes2);
    EXPECT_EQ(info.PrgPages, c.Prg);
    EXPECT_EQ(info.ChrPages, c.Chr);
    EXPECT_EQ(info.Mapper, c.Mapper);

    ASSERT_TRUE(RunInProcess({"w", "game.nes"}, "", RunNamedTool));
    const std::string screen = ScreenAsPlainText();
    for (const std::string& row : c.Shown) EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;

    const struct {
      const char* What;
      std::string Keys;
      const std::vector<Change>& Changes;
    } edits[] = {
        {"mirroring toggled", EditAndSave(4, keys::Enter), c.Toggled},
        {"one program page fewer", EditAndSave(2, keys::Left), c.Lowered},
        {"next mapper", EditAndSave(5, keys::Right), c.NextMapper},
    };
    for (const auto& edit : edits) {
      SCOPED_TRACE(edit.What);
      WriteSparseFile("game.nes", c.Header, 16 + c.DataBytes);
      Edit("game.nes", edit.Keys);
      EXPECT_EQ(ReadFileBytes("game.nes").size(), 16 + c.DataBytes);
      EXPECT_EQ(FirstBytes("game.nes", 16), Changed(c.Header, edit.Changes));
    }
  }
}

TEST_F(Nes2Test, RightPassesPage255WhereTheFileHasRoom) {
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 0xFF, 0, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
  WriteSparseFile("game.nes", header, 16 + 257 * 16384);
  Edit("game.nes", EditAndSave(2, Repeat(keys::Right, 3)));
  EXPECT_EQ(FirstBytes("game.nes", 16), Changed(header, {{4, 0x01}, {9, 0x01}}));
  EXPECT_EQ(LoadedImage("game.nes").PrgPages, 257);
}

// An NES 2.0 header declaring more than the file holds would load as an
// older header: the trainer goes on only where the file has room for it.
TEST_F(Nes2Test, TheTrainerGoesOnOnlyWhereTheFileHasRoom) {
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 0x01, 0, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* What;
    uintmax_t DataBytes;
    Bytes Saved;
  } cases[] = {
      {"no room: refused", 16384, header},
      {"room for it and the title block", 16384 + 512 + 128, Changed(header, {{6, 0x04}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteSparseFile("game.nes", header, 16 + c.DataBytes);
    Edit("game.nes", EditAndSave(7, keys::Enter));
    EXPECT_EQ(FirstBytes("game.nes", 16), c.Saved);
    EXPECT_EQ(LoadedImage("game.nes").Generation, InesNes2);
  }
}

TEST_F(Nes2Test, HeaderToolsMoveAnNes2HeaderWhole) {
  const Bytes& header = Cases[0].Header;
  const Bytes image = Concat(header, PatternBytes(2 * 16384 + 8192, 4));
  WriteFileBytes("game.nes", image);
  RunToolToEnd({"v", "game.nes"}, "", RunNamedTool);
  EXPECT_EQ(ReadFileBytes("game.hdr"), header);

  Bytes other = image;
  std::fill(other.begin() + 4, other.begin() + 16, 0);
  other[4] = 2;
  other[5] = 1;
  WriteFileBytes("other.nes", other);
  RunToolToEnd({"o", "other.nes", "game.hdr"}, "", RunNamedTool);
  EXPECT_EQ(ReadFileBytes("other.nes"), image);
  EXPECT_EQ(LoadedImage("other.nes").Mapper, 300);
}

TEST_F(Nes2Test, ConvertAndJoinWriteCountsAbove255InNes2Form) {
  // FFE to iNES of a 4 MB image: 256 pages by the loader's count.
  Bytes ffe(512, 0);
  ffe[0] = 0x80;
  ffe[1] = 0xFF;
  ffe[8] = 0xAA;
  ffe[9] = 0xBB;
  WriteSparseFile("big.ffe", ffe, 512 + 4 * 1024 * 1024);
  RunToolToEnd({"c", "big.ffe"}, keys::Right + keys::Enter, RunNamedTool);  // " No" to the editor
  EXPECT_EQ(FirstBytes("big.nes", 16), Bytes({0x4E, 0x45, 0x53, 0x1A, 0x00, 0, 0x00, 0x08, 0, 0x01, 0, 0, 0, 0, 0, 0}));
  ImageInfo converted = LoadedImage("big.nes");
  EXPECT_EQ(converted.Generation, InesNes2);
  EXPECT_EQ(converted.PrgPages, 256);
  RemoveFile("big.ffe");
  RemoveFile("big.nes");

  // A set of 257 PRG and 300 CHR pages.
  std::string prm = "H" + std::string(32, ' ') + "\r\n1234567890123456789012345678901234\r\n\x1a";
  WriteFileBytes("set.prm", Bytes(prm.begin(), prm.end()));
  WriteSparseFile("set.prg", {1}, 257 * 16384);
  WriteSparseFile("set.chr", {2}, 300 * 8192);
  RunToolToEnd({"j", "set"}, "", RunNamedTool);
  EXPECT_EQ(FirstBytes("set.nes", 16),
            Bytes({0x4E, 0x45, 0x53, 0x1A, 0x01, 44, 0x00, 0x08, 0, 0x11, 0, 0, 0, 0, 0, 0}));
  ImageInfo joined = LoadedImage("set.nes");
  EXPECT_EQ(joined.Generation, InesNes2);
  EXPECT_EQ(joined.PrgPages, 257);
  EXPECT_EQ(joined.ChrPages, 300);
}

TEST_F(Nes2Test, TheDetailedListShowsTheWholeMapperNumber) {
  WriteFileBytes("game.nes", Concat(Cases[0].Header, PatternBytes(2 * 16384 + 8192, 5)));
  const std::string row = ListRow({ListDetailed, false}, "game.nes", LoadedImage("game.nes"));
  EXPECT_NE(row.find(" #300 "), std::string::npos) << row;
}

// The box itself is seen in a real terminal (convert_e2e_test); here, that
// the tools still end and the targets hold the data.
TEST_F(Nes2Test, ConvertAndSplitOfAnNes2ImageEndAfterTheirWarning) {
  const Bytes image = Concat(Cases[1].Header, PatternBytes(2 * 16384, 6));
  WriteFileBytes("game.nes", image);
  EXPECT_EQ(RunToolToEnd({"c", "game.nes"}, "", RunNamedTool).ExitCode, 0);
  EXPECT_EQ(Slice(ReadFileBytes("game.ffe"), 512, 2 * 16384), Slice(image, 16, 2 * 16384));
  EXPECT_EQ(RunToolToEnd({"s", "game.nes"}, "", RunNamedTool).ExitCode, 0);
  EXPECT_EQ(ReadFileBytes("game.prg"), Slice(image, 16, 2 * 16384));
}

// 8 KB of PRG ROM in the exponent form: the data ends inside the first page,
// and the image is copied whole, not refused as short.
TEST_F(Nes2Test, AnExponentSizeInsideAPageIsCopiedWhole) {
  const Bytes image =
      Concat({0x4E, 0x45, 0x53, 0x1A, 0x34, 1, 0x00, 0x08, 0, 0x0F, 0, 0, 0, 0, 0, 0}, PatternBytes(8192 + 8192, 8));
  WriteFileBytes("game.nes", image);
  EXPECT_EQ(LoadedImage("game.nes").PrgPages, 1);
  RunToolToEnd({"c", "game.nes"}, "", RunNamedTool);
  const Bytes ffe = ReadFileBytes("game.ffe");
  ASSERT_EQ(ffe.size(), 512u + 16384u);
  EXPECT_EQ(Slice(ffe, 512, 16384), Slice(image, 16, 16384));
}

// Sizes that end inside a page, in the exponent form 2^E x (2M + 1): each
// target holds exactly the declared bytes, and a split joined back gives the
// image byte for byte (its header is what a join writes for these sizes).
struct ExactSizeCase {
  const char* What;
  uint8_t SizeBytes[3];  // bytes 4, 5 and 9
  uint8_t Flags6;
  size_t PrgBytes, ChrBytes;
  int32_t PrgPages;
  bool WithTitle;
};

const ExactSizeCase ExactSizeCases[] = {
    {"8 KB PRG (exponent), 3 CHR pages", {0x34, 0x03, 0x0F}, 0x01, 8192, 3 * 8192, 1, true},
    {"4 KB PRG, 12 KB CHR (both exponent)", {0x30, 0x31, 0xFF}, 0x02, 4096, 12288, 1, false},
    {"24 KB PRG, 40 KB CHR in pages", {0x35, 0x05, 0x0F}, 0x03, 24576, 5 * 8192, 2, false},
    {"6 KB PRG, 10 KB CHR (both exponent), title", {0x2D, 0x2E, 0xFF}, 0x00, 6144, 10240, 1, true},
};

TEST_F(Nes2Test, SizesInsideAPageReachEachTargetToTheByte) {
  for (const ExactSizeCase& c : ExactSizeCases) {
    SCOPED_TRACE(c.What);
    MemoryDir dir;
    const Bytes header = {
        0x4E, 0x45, 0x53, 0x1A, c.SizeBytes[0], c.SizeBytes[1], c.Flags6, 0x08, 0, c.SizeBytes[2], 0, 0, 0, 0, 0, 0};
    const Bytes prgData = PatternBytes(c.PrgBytes, 3);
    const Bytes chrData = PatternBytes(c.ChrBytes, 9);
    const Bytes title = TitleBlockOf(c.WithTitle ? "Exact" : "");
    const Bytes image = Concat(Concat(Concat(header, prgData), chrData), c.WithTitle ? title : Bytes{});
    WriteFileBytes("game.nes", image);

    const ImageInfo loaded = LoadedImage("game.nes");
    EXPECT_EQ(loaded.PrgPages, c.PrgPages);
    EXPECT_EQ(loaded.HasTitle, c.WithTitle);
    StartInProcess({});
    ShowImageInfo(loaded, 0);
    EXPECT_TRUE(ScreenShows("Program size        " + std::to_string(c.PrgBytes) + " bytes"));
    EXPECT_TRUE(ScreenShows("Character size      " + std::to_string(c.ChrBytes) + " bytes"));

    ASSERT_EQ(RunToolToEnd({"s", "game.nes"}, "", RunNamedTool).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes("game.prg"), prgData);
    EXPECT_EQ(ReadFileBytes("game.chr"), chrData);
    EXPECT_EQ(ReadFileBytes("game.nam"), c.WithTitle ? title : Bytes{});  // empty when missing

    ASSERT_EQ(RunToolToEnd({"c", "game.nes"}, "", RunNamedTool).ExitCode, 0);
    const Bytes ffe = ReadFileBytes("game.ffe");
    ASSERT_EQ(ffe.size(), 512 + c.PrgBytes + c.ChrBytes);
    EXPECT_EQ(Slice(ffe, 512, c.PrgBytes + c.ChrBytes), Concat(prgData, chrData));
    EXPECT_EQ(Slice(ffe, 384, 128), title);

    RemoveFile("game.nes");
    ASSERT_EQ(RunToolToEnd({"j", "game"}, "", RunNamedTool).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes("game.nes"), image);

    // FFE keeps no sizes: back to iNES, every byte follows as it stands.
    RemoveFile("game.nes");
    ASSERT_EQ(RunToolToEnd({"c", "game.ffe"}, keys::Right + keys::Enter, RunNamedTool).ExitCode, 0);
    const Bytes back = ReadFileBytes("game.nes");
    EXPECT_EQ(Slice(back, 16, back.size() - 16), Slice(image, 16, image.size() - 16));
  }
}

}  // namespace

}  // namespace cartola
