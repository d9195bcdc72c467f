// The image loader over a table of fixtures written into a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "image/file_services.h"
#include "image/image_info.h"
#include "support/file_calls.h"
#include "support/name_case.h"
#include "support/open_files.h"
#include "support/test_files.h"

namespace cartola {

// The fixture table leaves the trailing fields of a row at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Files = std::vector<std::pair<std::string, Bytes>>;

// Copies the characters alone, with no closing zero, so a fixture has exactly the length of its
// text. The 15-byte row is four signature bytes plus eleven digits. A literal passed here ends at
// its first zero byte, because it becomes a std::string first.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A title that meets no end mark runs through the whole 128-byte block, zero bytes included, so
// the expected text must be filled up to 128. The title may hold at most 128 characters: the
// subtraction is unsigned and would wrap to a huge count.
std::string Padded(const std::string& title) { return title + std::string(128 - title.size(), '\0'); }

// A .prm file as the program writes it, with a chosen first line.
Bytes Prm(const std::string& firstLine) { return Text(firstLine + "\r\n1234567890123456789012345678901234\r\n\x1a"); }
// The V in the first column gives vertical mirroring and the E in column 15 gives the battery. The
// line has 33 characters and Prm adds 39 bytes (CR LF, 34 digits, CR LF, 1Ah), which makes the 72
// in the expected sizes. In the same way the one-letter line "H" makes a file of 40 bytes.
const std::string VerticalBatteryLine = "V             E   C         X022A";

Bytes InesWith(InesFixture fixture) { return MakeInes(fixture); }

// Builds a file that passes for both formats: an iNES header with the FFE signature put into bytes
// 8 and 9. Read as iNES, the flags 13h and 40h would give mapper 65, a battery and mirroring 1.
// The row expects mapper 0, no battery and mirroring 0, so a loader that picks the wrong format
// fails on several fields.
Bytes InesAndFfeSigned() {
  InesFixture fixture;
  fixture.Flags6 = 0x13;
  fixture.Flags7 = 0x40;
  Bytes bytes = MakeInes(fixture);
  bytes[8] = 0xAA;
  bytes[9] = 0xBB;
  return bytes;
}

// An FFE title block fills the last 128 bytes of the 512-byte header, 384 to 511, so the file must
// have at least 512 bytes. In the file with both signatures that range lies inside the program
// data after the 16-byte iNES header, so its title has to be computed from the bytes and cannot be
// written out in the row.
std::string TitleAt384(const Bytes& bytes) { return TitleFromBlock(bytes.data() + 384); }

// What a row expects after the load. Rows fill it by position and stop at the last field that
// matters, so a new field belongs at the end; put in the middle, it would shift the values of
// existing rows.
struct Expected {
  bool Result = true;
  ImageFormat Format = FormatNone;
  // The name the record holds after the load, not the one asked for. GAME becomes GAME.nes when
  // nothing is found, and game.nes when that is the stored name.
  const char* FileName = "";
  // For a Pasofami set this is the sum of its files: 72 + 16384 + 8192 + 6 for the .prm, .prg,
  // .chr and .nam of the row in Sets.
  int32_t FileSize = 0;
  // Pages of 16384 bytes, where a started page counts as one: a .prg of 100 bytes gives 1. A
  // remainder of 512 bytes is a trainer, so 2 * 16384 + 512 gives 2 pages and a trainer, while 512
  // bytes alone still give 1 page.
  int32_t PrgPages = 0;
  // Pages of 8192 bytes, also rounded up: 100 bytes give 1 and 16384 give 2.
  int32_t ChrPages = 0;
  int Mapper = 0;
  bool Trainer = false;
  bool Battery = false;
  int Mirroring = 0;
  bool FourScreen = false;
  bool HasTitle = false;
  // A std::string and not a char pointer, since a title may contain zero bytes; an empty .nam is
  // expected to give 128 of them.
  std::string Title;
};

struct LoadCase {
  const char* Label;
  Files OnDisk;
  std::string Name;
  Expected Want;
  // Stands last so that a row can leave it out; the row that looks for game.prm under the name
  // GAME sets it to .prm.
  const char* DefaultExtension = DefaultImageExtension;
};

// Sizes are written as sums of the parts: header, trainer, program pages, character pages, title.
// The mapper number takes its low four bits from the high half of the first flag byte and its high
// four from the high half of the second: 13h and 43h give 41h, which is 65. In the first flag
// byte, bit 0 is mirroring, bit 1 battery, bit 2 trainer and bit 3 four-screen, so F8h gives
// four-screen without a battery.
std::vector<LoadCase> LoadCases() {
  // Kept in a variable because its row needs the same bytes twice, as the file and as the source
  // of the expected title.
  const Bytes ffeWithInesSignature = InesAndFfeSigned();
  std::vector<LoadCase> cases = {
      // Too short for any header: there, readable, and no image.
      {"15-byte file",
       {{"short.nes", Text("NES\x1a"
                           "01234567890")}},
       "short.nes",
       {true, FormatNone, "short.nes"}},
      {"3-byte file", {{"three.nes", Text("NES")}}, "three.nes", {true, FormatNone, "three.nes"}},
      {"empty file", {{"empty.nes", {}}}, "empty.nes", {true, FormatNone, "empty.nes"}},
      {"16-byte iNES", {{"h.nes", InesWith({0, 0, 0, 0, false, "", 0})}}, "h.nes", {true, FormatInes, "h.nes", 16}},
      {"iNES with title",
       {{"t.nes", InesWith({2, 1, 0x01, 0, true, "Hero Quest", 0})}},
       "t.nes",
       {true, FormatInes, "t.nes", 16 + 2 * 16384 + 8192 + 128, 2, 1, 0, false, false, 1, false, true,
        Padded("Hero Quest")}},
      {"iNES title ended by CR",
       {{"cr.nes", InesWith({1, 0, 0, 0, true, "Short\rrest", 0})}},
       "cr.nes",
       {true, FormatInes, "cr.nes", 16 + 16384 + 128, 1, 0, 0, false, false, 0, false, true, "Short"}},
      {"iNES trainer, no title",
       {{"tr.nes", InesWith({1, 0, 0x04, 0, false, "", 0})}},
       "tr.nes",
       {true, FormatInes, "tr.nes", 16 + 512 + 16384, 1, 0, 0, true}},
      {"iNES trainer with title",
       {{"tt.nes", InesWith({1, 0, 0x04, 0, true, "Trained", 0})}},
       "tt.nes",
       {true, FormatInes, "tt.nes", 16 + 512 + 16384 + 128, 1, 0, 0, true, false, 0, false, true, Padded("Trained")}},
      {"iNES mapper 65",
       {{"m.nes", InesWith({1, 1, 0x13, 0x43, false, "", 0})}},
       "m.nes",
       {true, FormatInes, "m.nes", 16 + 16384 + 8192, 1, 1, 65, false, true, 1}},
      {"iNES four-screen mapper 255",
       {{"f.nes", InesWith({1, 0, 0xF8, 0xF0, false, "", 0})}},
       "f.nes",
       {true, FormatInes, "f.nes", 16 + 16384, 1, 0, 255, false, false, 0, true}},
      {"FFE 3 pages", {{"a.ffe", MakeFfe(3 * 16384)}}, "a.ffe", {true, FormatFfe, "a.ffe", 512 + 3 * 16384, 3}},
      {"FFE 3 pages and trainer",
       {{"b.ffe", MakeFfe(3 * 16384 + 512, "Ffe Game")}},
       "b.ffe",
       {true, FormatFfe, "b.ffe", 1024 + 3 * 16384, 3, 0, 0, true, false, 0, false, true, Padded("Ffe Game")}},
      {"FFE all-zero title", {{"z.ffe", MakeFfe(16384, "")}}, "z.ffe", {true, FormatFfe, "z.ffe", 512 + 16384, 1}},
      {"iNES and FFE signatures: FFE wins",
       {{"both.nes", ffeWithInesSignature}},
       "both.nes",
       {true, FormatFfe, "both.nes", 16 + 16384, 1, 0, 0, true, false, 0, false, true,
        TitleAt384(ffeWithInesSignature)}},
      {"not an image", {{"text.nes", Text("just some text, long enough")}}, "text.nes", {true, FormatNone, "text.nes"}},
      {"missing GAME", {}, "GAME", {false, FormatNone, "GAME.nes"}},
      {"GAME loads game.nes",
       {{"game.nes", InesWith({1, 0, 0, 0, false, "", 0})}},
       "GAME",
       {true, FormatInes, "game.nes", 16 + 16384, 1}},
      // The name is kept as stored on disk; the exact name wins over others.
      {"Game.Nes on disk",
       {{"Game.Nes", InesWith({1, 0, 0, 0, false, "", 0})}},
       "Game.Nes",
       {true, FormatInes, "Game.Nes", 16 + 16384, 1}},
      {"GAME.NES typed, Game.Nes on disk",
       {{"Game.Nes", InesWith({1, 0, 0, 0, false, "", 0})}},
       "GAME.NES",
       {true, FormatInes, "Game.Nes", 16 + 16384, 1}},
      {"Game.nes and game.nes: the exact one",
       {{"game.nes", InesWith({1, 0, 0, 0, false, "", 0})}, {"Game.nes", InesWith({2, 0, 0, 0, false, "", 0})}},
       "Game.nes",
       {true, FormatInes, "Game.nes", 16 + 2 * 16384, 2}},
      {"Roms/Game.Nes",
       {{"Roms/Game.Nes", InesWith({1, 0, 0, 0, false, "", 0})}},
       "roms/game.nes",
       {true, FormatInes, "Roms/Game.Nes", 16 + 16384, 1}},
      {"default .prm loads game.prm",
       {{"game.prm", Prm(VerticalBatteryLine)}, {"game.prg", PatternBytes(16384, 1)}},
       "GAME",
       {true, FormatPasofami, "game.prm", 72 + 16384, 1, 0, 0, false, true, 1},
       ".prm"},
      {"default .nes does not find game.prm",
       {{"game.prm", Prm(VerticalBatteryLine)}},
       "GAME",
       {false, FormatNone, "GAME.nes"}},
      // Pasofami sets.
      {"prg of 0 bytes", {{"p.prm", Prm("H")}, {"p.prg", {}}}, "p.prm", {true, FormatPasofami, "p.prm", 40}},
      {"prg of 100 bytes",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(100, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 140, 1}},
      {"prg of 512 bytes",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(512, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 512, 1, 0, 0, true}},
      {"prg of 16,896 bytes",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16896, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16896, 1, 0, 0, true}},
      {"prg of 2 pages and trainer",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(2 * 16384 + 512, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 2 * 16384 + 512, 2, 0, 0, true}},
      {"prm line V alone",
       {{"p.prm", Prm("V")}, {"p.prg", PatternBytes(16384, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16384, 1, 0, 0, false, false, 1}},
      {"prm line v: horizontal",
       {{"p.prm", Prm("v             E")}, {"p.prg", PatternBytes(16384, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 54 + 16384, 1, 0, 0, false, true, 0}},
      {"prm e at 15: no battery",
       {{"p.prm", Prm("V             e")}, {"p.prg", PatternBytes(16384, 2)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 54 + 16384, 1, 0, 0, false, false, 1}},
      {"chr empty",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16384, 2)}, {"p.chr", {}}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16384, 1, 0}},
      {"chr of 2 pages",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16384, 2)}, {"p.chr", PatternBytes(16384, 3)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 32768, 1, 2}},
      {"chr of 100 bytes",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16384, 2)}, {"p.chr", PatternBytes(100, 3)}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16484, 1, 1}},
      {"nam empty",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16384, 2)}, {"p.nam", {}}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16384, 1, 0, 0, false, false, 0, false, true, std::string(128, '\0')}},
      {"nam of 200 bytes",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16384, 2)}, {"p.nam", Bytes(200, 'A')}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16384 + 200, 1, 0, 0, false, false, 0, false, true, std::string(128, 'A')}},
      {"nam ended by CR LF",
       {{"p.prm", Prm("H")}, {"p.prg", PatternBytes(16384, 2)}, {"p.nam", Text("Hello\r\n")}},
       "p.prm",
       {true, FormatPasofami, "p.prm", 40 + 16384 + 7, 1, 0, 0, false, false, 0, false, true, "Hello"}},
      {"set found without regard to case",
       {{"Sets/Game.PRM", Prm(VerticalBatteryLine)},
        {"Sets/GAME.prg", PatternBytes(16384, 2)},
        {"Sets/game.Chr", PatternBytes(8192, 2)},
        {"Sets/Game.nam", Text("Named\x1a")}},
       "SETS/GAME.PRM",
       {true, FormatPasofami, "Sets/Game.PRM", 72 + 16384 + 8192 + 6, 1, 1, 0, false, true, 1, false, true, "Named"}},
      {"x.prm without x.prg", {{"x.prm", Prm(VerticalBatteryLine)}}, "x.prm", {true, FormatNone, "x.prm"}},
      {"x.prm shorter than 16 bytes",
       {{"x.prm", Text("V\r\n")}, {"x.prg", PatternBytes(16384, 2)}},
       "x.prm",
       {true, FormatNone, "x.prm"}},
  };
  return cases;
}

// Writes under relative names, so the caller creates its MemoryDir first.
void WriteFixture(const Files& files) {
  for (const auto& [path, bytes] : files) {
    // Splits at the first slash, so a fixture path can have one directory level. The row with four
    // files in Sets asks for that directory four times, so MakeDirectory has to put up with one
    // that exists.
    size_t slash = path.find('/');
    if (slash != std::string::npos) MakeDirectory(path.substr(0, slash));
    WriteFileBytes(path, bytes);
  }
}

void ExpectRecord(const ImageInfo& info, const Expected& want) {
  EXPECT_EQ(info.FileName, want.FileName);
  // After a failed load just the name is compared; the other fields are left open.
  if (!want.Result) return;
  EXPECT_EQ(info.Format, want.Format);
  // For a file that is no image the remaining fields go unchecked, which is why the row of the
  // 15-byte file can leave its size at 0.
  if (want.Format == FormatNone) return;
  EXPECT_EQ(info.FileSize, want.FileSize);
  EXPECT_EQ(info.PrgPages, want.PrgPages);
  EXPECT_EQ(info.ChrPages, want.ChrPages);
  EXPECT_EQ(info.Mapper, want.Mapper);
  EXPECT_EQ(info.Trainer, want.Trainer);
  EXPECT_EQ(info.Battery, want.Battery);
  EXPECT_EQ(info.Mirroring, want.Mirroring);
  EXPECT_EQ(info.FourScreen, want.FourScreen);
  EXPECT_EQ(info.HasTitle, want.HasTitle);
  EXPECT_EQ(info.Title, want.Title);
  // The record keeps the title both raw and decoded, and the two must agree. For "Hello" CR LF the
  // raw block has to keep the end mark, or decoding it again would not stop after "Hello".
  if (info.HasTitle) {
    EXPECT_EQ(TitleFromBlock(info.TitleBlock), info.Title);
  }
}

// The rows that find a stored name whose case differs from the one asked for.
bool FindsAStoredCase(const std::string& label) {
  // Rows are recognised by their label text, so a label changed in the table must be changed here
  // too; otherwise its row also runs where names do not differ by case.
  return label == "Game.nes and game.nes: the exact one" || label == "Roms/Game.Nes" ||
         label == "set found without regard to case";
}

TEST(LoadImageInfo, FillsTheRecordForEveryFixture) {
  for (const LoadCase& c : LoadCases()) {
    if (FindsAStoredCase(c.Label) && !NamesDifferByCase()) continue;
    SCOPED_TRACE(c.Label);
    // Each row gets its own directory, since several rows use the same names and a leftover
    // game.nes would satisfy the row that expects GAME to be missing.
    MemoryDir dir;
    WriteFixture(c.OnDisk);
    // Counted after the fixture is written and before the load, so a difference afterwards comes
    // from the load.
    const int descriptors = OpenHandleCount();
    ImageInfo info;
    info.FileName = c.Name;
    EXPECT_EQ(LoadImageInfo(info, c.DefaultExtension) == FileOk, c.Want.Result);
    ExpectRecord(info, c.Want);
    // Holds for rows that fail as well: a file not found must not leave an error behind for the
    // next file call.
    EXPECT_FALSE(FileErrorPending());
    EXPECT_EQ(OpenHandleCount(), descriptors);  // every file closed
    if (c.Want.Result) {
      // After a successful load the transfer buffer must still begin with the first 16 bytes of
      // the named file, or all of them if it is shorter. For a set that file is the .prm, so
      // reading the other members must not overwrite this part.
      Bytes first = ReadFileBytes(dir.Path + "/" + c.Want.FileName);
      first.resize(std::min<size_t>(first.size(), 16));
      EXPECT_EQ(Bytes(TransferBuffer, TransferBuffer + first.size()), first);
    }
  }
}

TEST(LoadImageInfo, ReadsReadOnlyFilesAndRefusesWhatIsNoFileWithoutBlocking) {
  MemoryDir dir;
  WriteFileBytes("locked.nes", MakeInes({}));
  MakeReadOnly("locked.nes");
  MakeDirectory("folder.nes");
  ImageInfo locked;
  locked.FileName = "locked.nes";
  EXPECT_EQ(LoadImageInfo(locked, DefaultImageExtension), FileOk);
  EXPECT_EQ(locked.Format, FormatInes);
  for (const char* name : {"folder.nes", "folder"}) ExpectNoImageAt(name);
  ImageInfo missing;
  missing.FileName = "missing.nes";
  // The table tells success from failure and no more; here the exact error code is checked.
  EXPECT_EQ(LoadImageInfo(missing, DefaultImageExtension), FileNotFound);
}

// The record holds sizes below 2 GB; a larger file, or a set larger in all,
// is no image (sparse files: nothing is written to the disk).
TEST(LoadImageInfo, AFileOverTwoGigabytesIsNoImage) {
  MemoryDir dir;
  WriteFileBytes("huge.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  // 5 GB cut to 32 bits would be 40000000h, a plausible 1 GB, so this catches a size that is
  // narrowed before it is tested. The int64_t is needed because the shift would overflow an int.
  ResizeFile("huge.nes", int64_t{5} << 30);
  WriteFileBytes("edge.nes", MakeInes({1, 1, 0, 0, false, "", 0}));
  // 2147483647 is the largest value an int32_t holds, so this file is the last size still accepted
  // as an image.
  ResizeFile("edge.nes", 0x7FFFFFFF);
  WriteFileBytes("set.prm", Prm(VerticalBatteryLine));
  WriteFileBytes("set.prg", {});
  // The .prm has just 72 bytes, so it is the size of the .prg that must rule out the set. Cut to
  // 32 bits, 3 GB would turn negative.
  ResizeFile("set.prg", int64_t{3} << 30);
  const std::pair<const char*, ImageFormat> cases[] = {
      {"huge.nes", FormatNone}, {"edge.nes", FormatInes}, {"set.prm", FormatNone}};
  for (const auto& [name, format] : cases) {
    SCOPED_TRACE(name);
    ImageInfo info;
    info.FileName = name;
    // Too large is not a file error: the load succeeds and the format alone says that there is no
    // image.
    ASSERT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk);
    EXPECT_EQ(info.Format, format);
  }
}

TEST(LoadImageInfo, AFormatNoneLoadClearsFieldsOfAnEarlierImage) {
  MemoryDir dir;
  WriteFileBytes("a.nes", MakeInes({4, 2, 0x13, 0x40, true, "Old", 0}));
  WriteFileBytes("b.nes", Text("plain text file, not an image"));
  ImageInfo info;
  info.FileName = "a.nes";
  ASSERT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk);
  // The same record is used again with just the name changed, so the title and the 4 program pages
  // of a.nes are still in it when the second load starts.
  info.FileName = "b.nes";
  ASSERT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk);
  EXPECT_EQ(info.Format, FormatNone);
  EXPECT_FALSE(info.HasTitle);
  EXPECT_EQ(info.PrgPages, 0);
}

TEST(TitleFromBlock, EndsAtCrLfOr1AhButTakesZeroBytes) {
  // Zero bytes do not end a title, so "Plain" comes back with 123 zeros after it. The row with a
  // zero inside passes its lengths, 10 for the block and 9 for the title without the CR, because a
  // plain literal would stop after "Zero". The row of 128 letters has no end mark, and there the
  // block's length ends the title.
  struct Case {
    std::string Block;
    std::string Title;
  } cases[] = {
      {"Plain", Padded("Plain")}, {"Line\nnext", "Line"},
      {"Eof\x1arest", "Eof"},     {std::string("Zero\0Kept\r", 10), std::string("Zero\0Kept", 9)},
      {"\rstarts", ""},           {std::string(128, 'x'), std::string(128, 'x')},
  };
  for (const Case& c : cases) {
    Bytes block = TitleBlockOf(c.Block);
    EXPECT_EQ(TitleFromBlock(block.data()), c.Title);
  }
}

}  // namespace

}  // namespace cartola
