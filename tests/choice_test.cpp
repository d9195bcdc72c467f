// The choice of the tool from the command line.
#include <gtest/gtest.h>

#include "shell/choice.h"

namespace cartola {

namespace {

struct ChoiceCase {
  std::vector<std::string> Arguments;
  Tool Expected;
  const char* ToolArgumentAfter;
};

const ChoiceCase ChoiceCases[] = {
    {{"game.nes"}, Tool::View, "GaMe.nes"},
    {{"game"}, Tool::View, "GaMe"},
    {{"a.nes", "b.nes"}, Tool::View, "A.Nes"},
    {{"lx", "list.txt"}, Tool::View, "Lx"},
    {{"l:", "list.txt"}, Tool::View, "L:"},
    {{"w", "a.nes"}, Tool::View, "W"},
    {{"W", "a.nes"}, Tool::View, "W"},
    {{"c", "a.nes"}, Tool::Convert, "C"},
    {{"s", "a.nes"}, Tool::Split, "S"},
    {{"j", "a"}, Tool::Join, "J"},
    {{"e", "a.nes"}, Tool::Edit, "E"},
    {{"o", "a.nes", "a.hdr"}, Tool::LoadHeader, "O"},
    {{"O", "a.nes", "a.hdr"}, Tool::LoadHeader, "O"},
    {{"v", "a.nes"}, Tool::SaveHeader, "V"},
    {{"l", "list.txt"}, Tool::DetailedList, "l"},
    {{"L", "list.txt"}, Tool::DetailedList, "L"},
    {{"l:s", "list.txt"}, Tool::SimpleList, "l:s"},
    {{"L:S", "list.txt"}, Tool::SimpleList, "L:S"},
    {{"l:S", "list.txt"}, Tool::SimpleList, "l:S"},
    {{"L:Sx", "list.txt"}, Tool::SimpleList, "L:Sx"},
    {{"d", "a.nes"}, Tool::CheckImage, "D"},
    {{"D", "a.nes"}, Tool::CheckImage, "D"},
    {{"d:l", "report.txt"}, Tool::CheckDirectory, "D:L"},
    {{"D:F", "report.txt"}, Tool::RepairDirectory, "D:F"},
    {{"d:l"}, Tool::View, "D:L"},  // alone, still the short form
    {{"d:x", "a.nes"}, Tool::View, "D:X"},
    // Usage cases.
    {{"d"}, Tool::Usage, "D"},
    {{}, Tool::Usage, ""},
    {{"x"}, Tool::Usage, "X"},
    {{"w"}, Tool::Usage, "W"},
    {{"c", "a.nes", "b"}, Tool::Usage, "C"},
    {{"o", "a.nes"}, Tool::Usage, "O"},
    {{"o", "a.nes", "a.hdr", "more"}, Tool::Usage, "O"},
    {{"q", "file"}, Tool::Usage, "Q"},
    {{"l:s"}, Tool::Usage, "L:S"},
    {{"", "a.nes"}, Tool::Usage, ""},
    {{"1", "a.nes"}, Tool::Usage, "1"},
};

TEST(ChooseTool, FollowsTheCommandLineTable) {
  for (const ChoiceCase& c : ChoiceCases) {
    std::string shown;
    for (const std::string& a : c.Arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    EXPECT_EQ(ChooseTool(c.Arguments), c.Expected);
    EXPECT_EQ(ToolArgument, c.ToolArgumentAfter);
  }
}

TEST(ChooseTool, ToolArgumentHoldsAtMost255Characters) {
  ChooseTool({std::string(300, 'a')});
  EXPECT_EQ(ToolArgument.size(), 255u);
  EXPECT_EQ(ToolArgument.substr(0, 4), "AaAa");
}

}  // namespace

}  // namespace cartola
