// The built program in a real terminal (tmux, 80 x 25): convert an iNES image
// to FFE and back, split one and join it again. The captures show the panels
// with full bars and the warning boxes; the files are checked byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"
#include "support/transform_checks.h"

namespace cartola {

namespace {

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// The panel's rows as the terminal shows them: label and target on row 15,
// the action on row 17, the bar filled over its 60 light-shade blocks on 18.
void ExpectFullPanel(const TerminalSession& run, const std::string& labelAndTarget, const std::string& action) {
  const std::vector<std::string> rows = run.Rows();
  const std::string edge = "\u2551 ";  // the banner's frame, then column 2
  EXPECT_EQ(rows[14].find(edge + labelAndTarget + "   "), 0u) << rows[14];
  EXPECT_EQ(rows[16].find(edge + action + "   "), 0u) << rows[16];
  EXPECT_EQ(rows[17].find(edge + "    0% " + Repeat("\u2588", 60) + " 100%    "), 0u) << rows[17];
}

void ExpectBoxLines(const TerminalSession& run, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EXPECT_TRUE(run.Shows(line)) << line;
}

class ConvertEndToEnd : public TerminalTest {
 protected:
  TempDir Dir;
  // Trainer, vertical mirroring, 2 PRG and 1 CHR pages, a title behind them.
  const Bytes Original = MakeInes({2, 1, 0x05, 0, true, "End To End", 0});
};

TEST_F(ConvertEndToEnd, InesToFfeAndBackAnsweringNo) {
  WriteFileBytes("game.nes", Original);

  {
    TerminalSession toFfe(Dir.Path, CartolaCommand({"c", "game.nes"}));
    EXPECT_EQ(toFfe.WaitForExit(), 0);
    EXPECT_TRUE(toFfe.Shows("Convert iCartola to FFE Format"));
    ExpectFullPanel(toFfe, "FFE target file     game.ffe", "Converting...");
    ExpectTerminalHandedBack(toFfe);
  }
  const Bytes ffe = ReadFileBytes("game.ffe");
  ASSERT_EQ(ffe.size(), 512u + 512u + 32768u + 8192u);
  EXPECT_EQ(Slice(ffe, 384, 128), TitleBlockOf("End To End"));
  EXPECT_EQ(Slice(ffe, 512, ffe.size() - 512), Slice(Original, 16, ffe.size() - 512));

  TerminalSession toInes(Dir.Path, CartolaCommand({"c", "game.ffe"}));
  ASSERT_TRUE(toInes.WaitForText("Do you wish to edit it now?"));
  ExpectBoxLines(toInes, {"Warning!", " The converted iNES image needs to be edited before it will work",
                          " with an emulator. To edit, use `Cartola e game.nes' in DOS.", " Yes", " No"});
  toInes.SendKey("Right");
  toInes.SendKey("Enter");
  EXPECT_EQ(toInes.WaitForExit(), 0);
  EXPECT_FALSE(toInes.Shows("Do you wish to edit it now?"));
  ExpectFullPanel(toInes, "iNES target file    game.nes", "Converting...");
  ExpectTerminalHandedBack(toInes);

  // Back as iNES: the FFE file's size makes 2 PRG pages and a trainer; CHR
  // pages and mirroring are not carried by FFE. Every data byte and the title
  // are back in place.
  const Bytes back = ReadFileBytes("game.nes");
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Slice(back, 0, 16), header);
  EXPECT_EQ(Slice(back, 16, back.size()), Slice(Original, 16, Original.size()));
  EXPECT_EQ(back.size(), Original.size());
}

TEST_F(ConvertEndToEnd, SplitAndJoinBack) {
  WriteFileBytes("game.nes", Original);

  TerminalSession split(Dir.Path, CartolaCommand({"s", "game.nes"}));
  ASSERT_TRUE(split.WaitForText("an emulator."));
  ExpectBoxLines(split, {"Warning!", " You may need to edit the image's PRM file (use a normal text",
                         " editor) or use a pre-made PRM file for it to work correctly with",
                         " See the `Cartola' documentation for more information.", " Ok"});
  split.SendKey("Enter");
  EXPECT_EQ(split.WaitForExit(), 0);
  EXPECT_TRUE(split.Shows("Split iCartola to Pasofami Format"));
  ExpectFullPanel(split, "Pasofami target     game.prm", "Splitting...");
  ExpectTerminalHandedBack(split);
  EXPECT_EQ(ReadFileBytes("game.prg"), Slice(Original, 16, 512 + 32768));
  EXPECT_EQ(ReadFileBytes("game.chr"), Slice(Original, 16 + 512 + 32768, 8192));
  EXPECT_EQ(ReadFileBytes("game.nam"), TitleBlockOf("End To End"));
  EXPECT_EQ(ReadFileBytes("game.prm").size(), 72u);

  std::rename("game.nes", "original.nes");
  TerminalSession join(Dir.Path, CartolaCommand({"j", "game"}));
  ASSERT_TRUE(join.WaitForText("header for it to work correctly with an emulator."));
  ExpectBoxLines(join, {"Warning!", " You may need to edit the iNES image's header or use a pre-made", " Ok"});
  join.SendKey("Enter");
  EXPECT_EQ(join.WaitForExit(), 0);
  EXPECT_TRUE(join.Shows("Join Pasofami Image to iNES Format"));
  ExpectFullPanel(join, "iNES target file    game.nes", "Joining...");
  ExpectTerminalHandedBack(join);
  // Mapper 0 and no four-screen: the rebuilt header is the original's.
  EXPECT_EQ(ReadFileBytes("game.nes"), Original);
}

// An NES 2.0 image: convert and split warn, before they end, that the new
// layout drops the header's fields; split's own warning follows.
TEST_F(ConvertEndToEnd, Nes2FieldsLostByConvertAndSplitAreWarnedOf) {
  Bytes image = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0xC1, 0x28, 0x21, 0, 0x07, 0, 0x01, 0, 0, 0};
  const Bytes data = PatternBytes(2 * 16384 + 8192, 7);
  image.insert(image.end(), data.begin(), data.end());
  WriteFileBytes("game.nes", image);
  const std::vector<std::string> box = {"Warning!", " The source image has an NES 2.0 header, and the ",
                                        " has no room for its submapper, RAM sizes, timing, console type",
                                        " and wide mapper numbers: the new files do not keep them.", " Ok"};

  {
    TerminalSession convert(Dir.Path, CartolaCommand({"c", "game.nes"}));
    ASSERT_TRUE(convert.WaitForText("and wide mapper numbers"));
    ExpectBoxLines(convert, box);
    EXPECT_TRUE(convert.Shows("NES 2.0 header, and the FFE layout"));
    convert.SendKey("Enter");
    EXPECT_EQ(convert.WaitForExit(), 0);
    ExpectFullPanel(convert, "FFE target file     game.ffe", "Converting...");
  }

  TerminalSession split(Dir.Path, CartolaCommand({"s", "game.nes"}));
  ASSERT_TRUE(split.WaitForText("and wide mapper numbers"));
  ExpectBoxLines(split, box);
  EXPECT_TRUE(split.Shows("NES 2.0 header, and the Pasofami set"));
  split.SendKey("Enter");
  ASSERT_TRUE(split.WaitForText("an emulator."));
  split.SendKey("Enter");
  EXPECT_EQ(split.WaitForExit(), 0);
  EXPECT_EQ(ReadFileBytes("game.prg"), Slice(image, 16, 32768));

  // Piped, the end of input answers both boxes.
  const std::string piped = "cd " + ShellQuote(Dir.Path) + " && timeout 10 " + ShellQuote(CARTOLA_BINARY) +
                            " s game.nes </dev/null >piped.txt 2>&1";
  EXPECT_EQ(std::system(piped.c_str()), 0);
  const Bytes output = ReadFileBytes("piped.txt");
  EXPECT_NE(std::string(output.begin(), output.end()).find("and wide mapper numbers"), std::string::npos);
}

}  // namespace

}  // namespace cartola
