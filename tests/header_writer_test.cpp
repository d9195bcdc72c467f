// WriteImageHeader: the bytes of each layout, the files it touches and the
// files it must leave alone.
#include <gtest/gtest.h>

#include <string>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/image_info.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// Reads a file into a record through LoadImageInfo, then takes the file error, since
// WriteImageHeader gives false while one is pending. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
ImageInfo Loaded(const std::string& name) {
  ImageInfo info;
  info.FileName = name;
  EXPECT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk) << name;
  TakeFileError();
  return info;
}

// Builds a record by hand, without reading the file, so the fields not set here or by the test
// keep ImageInfo's defaults.
ImageInfo InesRecord(const std::string& name) {
  ImageInfo info;
  info.FileName = name;
  info.Format = FormatInes;
  info.PrgPages = 1;
  return info;
}

// The first line is 1 + 13 + 1 + 3 + 1 + 9 + 5 = 33 characters. With its line end (2), the 34
// digits, their line end (2) and the closing 1Ah, that makes 72 bytes.
std::string PrmText(char mirroring, char battery, char chr) {
  std::string line1 = std::string(1, mirroring) + std::string(13, ' ') + battery + std::string(3, ' ') + chr +
                      std::string(9, ' ') + "X022A";
  return line1 + "\r\n1234567890123456789012345678901234\r\n\x1a";
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The pending file error outlives a single call, so it is taken before and after each test. One
// left over would make the next test's writes fail for no reason of their own.
class HeaderWriter : public ::testing::Test {
 protected:
  void SetUp() override { TakeFileError(); }
  void TearDown() override { TakeFileError(); }
  MemoryDir dir;
};

// Bytes 12 to 15 set: an archaic header, whose bytes 7 to 15 are no header
// data; the mapper is byte 6's nibble alone, and a write clears them.
TEST_F(HeaderWriter, AnArchaicHeaderWrittenBackLosesBytes7To15) {
  InesFixture fixture;
  fixture.Prg = 2;
  fixture.Chr = 1;
  fixture.Flags6 = 0x47;  // mapper low 4, vertical, battery, trainer
  fixture.Flags7 = 0x3F;  // not read: the header is archaic
  fixture.WithTitle = true;
  fixture.Title = "Some title";
  Bytes original = MakeInes(fixture);
  for (int i = 8; i < 16; ++i) original[i] = static_cast<uint8_t>(0xA0 + i);
  original[8] = 0x12;  // keep it an iNES file, not FFE
  WriteFileBytes("game.nes", original);

  ASSERT_TRUE(WriteImageHeader(Loaded("game.nes")));
  EXPECT_FALSE(FileErrorPending());

  Bytes expected = original;
  // Byte 6 is left out of the clearing: it stays 47h, so mapper 4 and the flags survive. The
  // comparison covers the whole file, so the data and title behind the header must come through
  // too.
  for (int i = 7; i < 16; ++i) expected[i] = 0;
  EXPECT_EQ(ReadFileBytes("game.nes"), expected);
}

TEST_F(HeaderWriter, InesHeaderBytesFromFields) {
  struct Case {
    const char* what;
    int32_t prg, chr;
    uint8_t mapper, mirroring;
    bool battery, trainer, fourScreen;
    uint8_t byte4, byte5, byte6, byte7;
    uint8_t byte9 = 0;
  };
  // Counts above 255 take the NES 2.0 form: marker 08h in byte 7, the high
  // bits in byte 9.
  const Case cases[] = {
      {"mapper 65 vertical battery", 2, 1, 65, 1, true, false, false, 2, 1, 0x13, 0x40},
      {"256 program pages", 256, 0, 0, 0, false, false, false, 0, 0, 0x00, 0x08, 0x01},
      {"counts above 255", 257, 300, 0, 0, false, false, false, 1, 44, 0x00, 0x08, 0x11},
      {"trainer and four-screen", 1, 0, 0, 0, false, true, true, 1, 0, 0x0C, 0x00},
      {"mapper 255, every flag", 1, 1, 255, 1, true, true, true, 1, 1, 0xFF, 0xF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old content is no header at all, so the 16 bytes expected can come only from the record.
    // The 24 bytes of EEh after them must stay.
    WriteFileBytes("game.nes", Bytes(40, 0xEE));
    ImageInfo info = InesRecord("game.nes");
    info.PrgPages = c.prg;
    info.ChrPages = c.chr;
    info.Mapper = c.mapper;
    info.Mirroring = c.mirroring;
    info.Battery = c.battery;
    info.Trainer = c.trainer;
    info.FourScreen = c.fourScreen;
    ASSERT_TRUE(WriteImageHeader(info));
    Bytes expected = {0x4E, 0x45, 0x53, 0x1A, c.byte4, c.byte5, c.byte6, c.byte7, 0, c.byte9, 0, 0, 0, 0, 0, 0};
    expected.resize(40, 0xEE);
    EXPECT_EQ(ReadFileBytes("game.nes"), expected);
  }
}

TEST_F(HeaderWriter, EveryMapperSurvivesWriteAndLoad) {
  WriteFileBytes("game.nes", MakeInes(InesFixture{}));
  // All 256 values fit the two nibbles in bytes 6 and 7. Each round writes over the header the
  // round before left in the same file.
  for (int mapper = 0; mapper < 256; ++mapper) {
    ImageInfo info = InesRecord("game.nes");
    info.Mapper = static_cast<uint8_t>(mapper);
    ASSERT_TRUE(WriteImageHeader(info));
    ASSERT_EQ(Loaded("game.nes").Mapper, mapper);
  }
}

// An existing FFE file keeps its header bytes as they are (a copier's mode
// byte, reserved bytes); only the title block's bytes that differ change.
TEST_F(HeaderWriter, FfeHeaderKeepsItsBytesButTheTitle) {
  Bytes original = MakeFfe(3 * 16384, "Old title");
  // Bytes 8 and 9 are skipped by these fills and keep what MakeFfe put there; the file must still
  // load as FFE below.
  for (int i = 2; i < 8; ++i) original[i] = 0x55;
  for (int i = 10; i < 384; ++i) original[i] = 0x66;
  original[0] = 0x04;
  original[1] = 0x30;
  WriteFileBytes("game.ffe", original);

  ImageInfo info = Loaded("game.ffe");
  ASSERT_EQ(info.Format, FormatFfe);
  ASSERT_TRUE(WriteImageHeader(info));
  EXPECT_EQ(ReadFileBytes("game.ffe"), original);

  info.HasTitle = false;  // the title area is zero without a title
  ASSERT_TRUE(WriteImageHeader(info));
  // This copy is carried on to the third write, so filler lost in either write shows up in the
  // comparison.
  Bytes expected = original;
  std::fill(expected.begin() + 384, expected.begin() + 512, 0);
  EXPECT_EQ(ReadFileBytes("game.ffe"), expected);

  info.HasTitle = true;
  const Bytes title = TitleBlockOf("New title");
  std::copy(title.begin(), title.end(), info.TitleBlock);
  ASSERT_TRUE(WriteImageHeader(info));
  std::copy(title.begin(), title.end(), expected.begin() + 384);
  EXPECT_EQ(ReadFileBytes("game.ffe"), expected);
}

// A file too short for the title block keeps its bytes and length without a
// title, and is lengthened to hold a new one.
TEST_F(HeaderWriter, AShortFfeFileGrowsOnlyForATitle) {
  // The record is filled in by hand, as these 100 bytes hold no FFE header to load.
  WriteFileBytes("short.ffe", Bytes(100, 0x77));
  ImageInfo info;
  info.FileName = "short.ffe";
  info.Format = FormatFfe;
  ASSERT_TRUE(WriteImageHeader(info));
  EXPECT_EQ(ReadFileBytes("short.ffe"), Bytes(100, 0x77));
  info.HasTitle = true;
  const Bytes title = TitleBlockOf("T");
  std::copy(title.begin(), title.end(), info.TitleBlock);
  ASSERT_TRUE(WriteImageHeader(info));
  Bytes written = ReadFileBytes("short.ffe");
  // The title block starts at 384 and takes 128 bytes, so the file must end at 512.
  ASSERT_EQ(written.size(), 512u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 100), Bytes(100, 0x77));
  EXPECT_EQ(written[384], 'T');
}

TEST_F(HeaderWriter, PrmFileIsTheSeventyTwoBytesBesideTheImage) {
  struct Case {
    const char* fileName;
    const char* prmName;
    uint8_t mirroring;
    bool battery;
    int32_t chr;
    std::string text;
  };
  MakeDirectory("sub");
  // The .prm name replaces only what follows the last dot, so "dr. mario.ffe" keeps its first one,
  // and a name without an extension gets .prm added. Mirroring 1 gives V and 0 gives H; a battery
  // gives E; no CHR pages gives M, otherwise C.
  const Case cases[] = {
      {"game.prm", "game.prm", 1, true, 2, PrmText('V', 'E', 'C')},
      {"game.nes", "game.prm", 0, false, 0, PrmText('H', ' ', 'M')},
      {"sub/dr. mario.ffe", "sub/dr. mario.prm", 0, true, 0, PrmText('H', 'E', 'M')},
      {"sub/noext", "sub/noext.prm", 1, false, 1, PrmText('V', ' ', 'C')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    // The old file is longer than the new text: writing over its start would leave 228 old bytes
    // behind the 72, which the size check catches.
    WriteFileBytes(c.prmName, Bytes(300, 'x'));  // replaced, not overwritten in place
    ImageInfo info;
    info.FileName = c.fileName;
    info.Format = FormatPasofami;
    info.Mirroring = c.mirroring;
    info.Battery = c.battery;
    info.ChrPages = c.chr;
    ASSERT_TRUE(WriteImageHeader(info));
    Bytes prm = ReadFileBytes(c.prmName);
    EXPECT_EQ(prm.size(), 72u);
    EXPECT_EQ(AsText(prm), c.text);
  }
  // The second case names game.nes, but only game.prm may be written for it.
  EXPECT_FALSE(PathExists("game.nes"));
}

TEST_F(HeaderWriter, ReadOnlyOrMissingCompositeFileGivesFalseUnchanged) {
  const Bytes ines = MakeInes(InesFixture{});
  const Bytes ffe = MakeFfe(16384);
  WriteFileBytes("game.nes", ines);
  WriteFileBytes("game.ffe", ffe);
  MakeReadOnly("game.nes");
  MakeReadOnly("game.ffe");

  ImageInfo info = InesRecord("game.nes");
  info.Mapper = 4;
  EXPECT_FALSE(WriteImageHeader(info));
  // Without this, an error left by the first refusal could fail the next write before its
  // read-only file mattered.
  TakeFileError();
  info.FileName = "game.ffe";
  info.Format = FormatFfe;
  EXPECT_FALSE(WriteImageHeader(info));
  TakeFileError();
  info.FileName = "missing.nes";
  info.Format = FormatInes;
  EXPECT_FALSE(WriteImageHeader(info));

  EXPECT_EQ(ReadFileBytes("game.nes"), ines);
  EXPECT_EQ(ReadFileBytes("game.ffe"), ffe);
  EXPECT_FALSE(PathExists("missing.nes"));
}

TEST_F(HeaderWriter, FormatNoneWritesNothing) {
  const Bytes other(64, 0x20);
  WriteFileBytes("notes.nes", other);
  ImageInfo info;
  info.FileName = "notes.nes";
  info.Format = FormatNone;
  EXPECT_FALSE(WriteImageHeader(info));
  EXPECT_EQ(ReadFileBytes("notes.nes"), other);
  EXPECT_FALSE(PathExists("notes.prm"));
}

TEST_F(HeaderWriter, PendingErrorTouchesNoFile) {
  const Bytes ines = MakeInes(InesFixture{});
  const Bytes ffe = MakeFfe(16384);
  const Bytes oldPrm(20, 'p');
  WriteFileBytes("game.nes", ines);
  WriteFileBytes("game.ffe", ffe);
  WriteFileBytes("kept.prm", oldPrm);

  const ImageFormat formats[] = {FormatInes, FormatFfe, FormatPasofami};
  const char* names[] = {"game.nes", "game.ffe", "kept.prm"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ImageInfo info = InesRecord(names[i]);
    info.Format = formats[i];
    // Mapper 17 and vertical mirroring set bits in both bytes 6 and 7 of an iNES header.
    info.Mapper = 17;
    info.Mirroring = 1;
    // Recorded anew in each round, because the round ends by taking it.
    RecordFileError(29);
    EXPECT_FALSE(WriteImageHeader(info));
    EXPECT_TRUE(FileErrorPending()) << "the caller's error stays for the caller to take";
    TakeFileError();
  }
  // With no .prm there beforehand, this checks that a pending error also keeps a new file from
  // being created.
  ImageInfo fresh;
  fresh.FileName = "fresh.nes";
  fresh.Format = FormatPasofami;
  RecordFileError(29);
  EXPECT_FALSE(WriteImageHeader(fresh));

  EXPECT_EQ(ReadFileBytes("game.nes"), ines);
  EXPECT_EQ(ReadFileBytes("game.ffe"), ffe);
  EXPECT_EQ(ReadFileBytes("kept.prm"), oldPrm);
  EXPECT_FALSE(PathExists("game.prm"));
  EXPECT_FALSE(PathExists("fresh.prm"));
}

}  // namespace

}  // namespace cartola
