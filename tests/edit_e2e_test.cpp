// The header editor of the built program in a real 80 x 25 terminal, on a
// copy of an image made by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

class EditEndToEnd : public TerminalTest {};

void Press(const TerminalSession& session, const std::string& key, int times = 1) {
  for (int i = 0; i < times; ++i) session.SendKey(key);
}

// Down to "Save and exit       ", Enter; the program ends with code 0.
void SaveAndExit(const TerminalSession& session, int downs) {
  Press(session, "Down", downs);
  ASSERT_TRUE(session.WaitForText("Press `Enter' to save the current image and exit the editor."));
  Press(session, "Enter");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// Reserved header bits set, so that clearing them shows.
Bytes SampleImage(bool withTitle, const std::string& title = "") {
  InesFixture fixture;
  fixture.Prg = 2;
  fixture.Chr = 1;
  fixture.Flags6 = 0x12;  // mapper 1, battery, horizontal
  fixture.Flags7 = 0x0F;
  fixture.WithTitle = withTitle;
  fixture.Title = title;
  Bytes image = MakeInes(fixture);
  for (int i = 8; i < 16; ++i) image[i] = static_cast<uint8_t>(i);
  return image;
}

TEST_F(EditEndToEnd, MirroringToggledAndSavedInARealTerminal) {
  TempDir images;
  const Bytes original = SampleImage(false);
  WriteFileBytes(images.Path + "/game.nes", original);
  TerminalSession session(images.Path, CartolaCommand({"e", "game.nes"}));
  ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title or `Del' to remove it."))
      << ::testing::PrintToString(session.Rows());

  Press(session, "Down", 3);
  ASSERT_TRUE(session.WaitForText("Press `Enter' or the `Space Bar' to toggle."));
  Press(session, "Enter");
  ASSERT_TRUE(session.WaitForText("Mirroring           Vertical"));
  SaveAndExit(session, 7);

  std::vector<std::string> rows = session.Rows();
  EXPECT_EQ(rows[19].substr(0, 16), "\xE2\x95\x91 Image saved.") << ::testing::PrintToString(rows);
  EXPECT_NE(rows[1].find("Edit a Cartola"), std::string::npos);
  EXPECT_EQ(session.PaneValue("#{cursor_y}"), "21");
  EXPECT_EQ(session.PaneValue("#{cursor_x}"), "0");

  Bytes expected = original;
  expected[6] ^= 0x01;
  expected[7] &= 0xF0;
  for (int i = 8; i < 16; ++i) expected[i] = 0;
  EXPECT_EQ(ReadFileBytes(images.Path + "/game.nes"), expected);

  ExpectTerminalHandedBack(session);
}

// TERM=dumb: plain text and line-mode keys; ">" inside the frame marks the chosen row.
TEST_F(EditEndToEnd, UnderTermDumbTheChosenRowIsMarked) {
  TempDir images;
  const Bytes original = SampleImage(false);
  WriteFileBytes(images.Path + "/game.nes", original);
  TerminalSession session(images.Path, "TERM=dumb " + CartolaCommand({"e", "game.nes"}));
  ASSERT_TRUE(session.WaitForText("\xE2\x95\x91>Image title")) << ::testing::PrintToString(session.Rows());
  Press(session, "Down");
  Press(session, "Enter");  // the line goes in; Enter on a size row changes nothing
  ASSERT_TRUE(session.WaitForText("\xE2\x95\x91>Program size")) << ::testing::PrintToString(session.Rows());
  Press(session, "Up", 2);
  Press(session, "Enter");  // "Exit without save"
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(session.WaitForText("\xE2\x95\x91 Image NOT saved."));
  EXPECT_EQ(ReadFileBytes(images.Path + "/game.nes"), original);
}

TEST_F(EditEndToEnd, TypedTitleOverwritesTheShownOneAndReachesTheTitleBlock) {
  TempDir images;
  const Bytes original = SampleImage(true, "Old title here");
  WriteFileBytes(images.Path + "/game.nes", original);
  TerminalSession session(images.Path, CartolaCommand({"e", "game.nes"}));
  ASSERT_TRUE(session.WaitForText("Image title         Old title here"));

  Press(session, "Enter");
  ASSERT_TRUE(session.WaitForText("Edit Image Title"));
  ASSERT_TRUE(session.WaitForText("Please enter the new Image title:"));
  ASSERT_TRUE(session.WaitForText("To cancel, press Enter"));
  // Typing starts over the shown title; its rest stays visible to the right.
  session.Type("New");
  ASSERT_TRUE(session.WaitForText("New title here")) << ::testing::PrintToString(session.Rows());
  EXPECT_NE(session.Rows()[13].find("\xE2\x94\x82 New title here"), std::string::npos);
  // A letter code page 437 has is kept; one it lacks is not accepted.
  session.SendKey("BSpace");
  session.Type("w Caf\xC3\xA9\xE2\x82\xAC!");
  ASSERT_TRUE(session.WaitForText("New Caf\xC3\xA9!"));
  Press(session, "Enter");
  ASSERT_TRUE(session.WaitForText("Image title         New Caf\xC3\xA9!"));
  SaveAndExit(session, 10);

  Bytes file = ReadFileBytes(images.Path + "/game.nes");
  ASSERT_EQ(file.size(), original.size());
  EXPECT_EQ(Bytes(file.end() - 128, file.end()), TitleBlockOf("New Caf\x82!"));
  EXPECT_EQ(Bytes(file.begin() + 16, file.end() - 128), Bytes(original.begin() + 16, original.end() - 128));
  ExpectTerminalHandedBack(session);
}

}  // namespace

}  // namespace cartola
