// The choice of the tool from the command line, by the program's tool table.
#include <gtest/gtest.h>

#include "shell/choice.h"
#include "shell/startup.h"

namespace cartola {

namespace {

// Pins down how the words of a command line choose a tool, its file names and the upper-case flag.
// A table of cases goes through ParseCommandLine with the program's ToolTable, and a null Tool in
// the result stands for the usage screen. Further tests put word lists to UnknownToolWord and
// DrawsNoScreen, and check the name lists handed to the tools i and o.
struct ChoiceCase {
  std::vector<std::string> Arguments;
  const char* Letters;  // the tool chosen; "" for the usage screen
  // Not compared when Letters is "", since the loop moves on once no tool is chosen.
  std::string FileName;
  // Follows the case of the tool word's first letter only: "L:S" expects true, "l:S" false.
  bool UpperCase;
};

// A first word that names no tool falls back to w, and the second word, if there is one, is then
// the file: a.nes b.nes c.nes gives b.nes. One-character and empty words get no such fallback and
// end at the usage screen. Extra letters differ by tool: "L:Sx" is still l:s, while "d:lx" and
// "d:f12" fall back to w.
const ChoiceCase ChoiceCases[] = {
    {{"game.nes"}, "w", "game.nes", false},
    {{"game"}, "w", "game", false},
    {{"a.nes", "b.nes"}, "w", "b.nes", false},
    {{"a.nes", "b.nes", "c.nes"}, "w", "b.nes", false},
    {{"lx", "list.txt"}, "w", "list.txt", false},
    {{"l:", "list.txt"}, "w", "list.txt", false},
    {{std::string(300, 'a')}, "w", std::string(300, 'a'), false},
    {{"w", "a.nes"}, "w", "a.nes", false},
    {{"W", "a.nes"}, "w", "a.nes", true},
    {{"c", "a.nes"}, "c", "a.nes", false},
    {{"s", "a.nes"}, "s", "a.nes", false},
    {{"j", "a"}, "j", "a", false},
    {{"e", "a.nes"}, "e", "a.nes", false},
    {{"o", "a.nes", "a.hdr"}, "o", "a.nes", false},
    {{"O", "a.nes", "a.hdr"}, "o", "a.nes", true},
    {{"v", "a.nes"}, "v", "a.nes", false},
    {{"l", "list.txt"}, "l", "list.txt", false},
    {{"L", "list.txt"}, "l", "list.txt", true},
    {{"l:s", "list.txt"}, "l:s", "list.txt", false},
    {{"L:S", "list.txt"}, "l:s", "list.txt", true},
    {{"l:S", "list.txt"}, "l:s", "list.txt", false},
    {{"L:Sx", "list.txt"}, "l:s", "list.txt", true},
    {{"d", "a.nes"}, "d", "a.nes", false},
    {{"D", "a.nes"}, "d", "a.nes", true},
    {{"d:l", "report.txt"}, "d:l", "report.txt", false},
    {{"D:F", "report.txt"}, "d:f", "report.txt", true},
    {{"d:f1", "report.txt"}, "d:f1", "report.txt", false},
    {{"d:f12", "report.txt"}, "w", "report.txt", false},
    {{"d:l"}, "w", "d:l", false},  // alone, still the short form
    {{"d:x", "a.nes"}, "w", "a.nes", false},
    {{"d:lx", "report.txt"}, "w", "report.txt", false},
    {{"i", "a.nes"}, "i", "a.nes", false},
    {{"i", "a.nes", "b", "c.txt", "d.prm"}, "i", "a.nes", false},
    // The usage screen.
    {{}, "", "", false},
    {{"x"}, "", "", false},
    {{"w"}, "", "", false},
    {{"c", "a.nes", "b"}, "", "", false},
    {{"o", "a.nes"}, "", "", false},
    {{"o", "a.nes", "a.hdr", "more"}, "", "", false},
    {{"q", "file"}, "", "", false},
    {{"l:s"}, "", "", false},
    {{"d"}, "", "", false},
    {{"i"}, "", "", false},
    {{"", "a.nes"}, "", "", false},
    {{"1", "a.nes"}, "", "", false},
};

TEST(ParseCommandLine, FollowsTheToolTable) {
  for (const ChoiceCase& c : ChoiceCases) {
    std::string shown;
    // Eight characters of each word keep the 300-character name from flooding the trace.
    for (const std::string& a : c.Arguments) shown += "[" + a.substr(0, 8) + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.Arguments, ToolTable());
    // The std::string on the right makes this compare contents, not pointers.
    EXPECT_EQ(line.Tool ? line.Tool->Letters : "", std::string(c.Letters));
    // EXPECT_EQ does not end the test, so this also keeps a wrongly missing tool from being
    // dereferenced below.
    if (!line.Tool) continue;
    EXPECT_EQ(line.FileName, c.FileName);
    EXPECT_EQ(line.UpperCase, c.UpperCase);
  }
}

// Only a word in the tool's place that names no tool is unknown: a known
// tool with the wrong arguments, and a file name of the short form, are not.
TEST(UnknownToolWord, IsAOneCharacterWordNamingNoTool) {
  // An empty Word means nothing to report. The number of words after the unknown one does not
  // matter: "x" stands alone, "?" has three behind it.
  const struct {
    std::vector<std::string> Arguments;
    std::string Word;
  } cases[] = {
      {{"x"}, "x"},  {{"q", "file"}, "q"}, {{"1", "a.nes"}, "1"}, {{"?", "a", "b", "c"}, "?"},
      {{}, ""},      {{"w"}, ""},          {{"D"}, ""},           {{"o", "a.nes"}, ""},
      {{"l:s"}, ""}, {{"", "a.nes"}, ""},  {{"game.nes"}, ""},    {{"d:x", "a.nes"}, ""},
  };
  for (const auto& c : cases) {
    // The empty list has no element 0 to show.
    SCOPED_TRACE(c.Arguments.empty() ? "(none)" : c.Arguments[0]);
    EXPECT_EQ(UnknownToolWord(c.Arguments, ToolTable()), c.Word);
  }
}

TEST(ParseCommandLine, HandsTheFactsToolEveryName) {
  const std::vector<std::string> names = {"a.nes", "b", "c.txt"};
  std::vector<std::string> arguments = {"i"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  // The tool letter itself is left out and the order kept: i a.nes b c.txt gives three names.
  EXPECT_EQ(ParseCommandLine(arguments, ToolTable()).FileNames, names);
}

// Only a command line that runs the facts tool starts without a screen.
TEST(DrawsNoScreen, OnlyTheFactsTool) {
  EXPECT_TRUE(DrawsNoScreen({"i", "a.nes"}));
  EXPECT_TRUE(DrawsNoScreen({"I", "a.nes", "b.nes"}));
  EXPECT_FALSE(DrawsNoScreen({"i"}));  // the usage screen
  EXPECT_FALSE(DrawsNoScreen({"w", "a.nes"}));
  // A file name that merely begins with the tool's letter does not select it.
  EXPECT_FALSE(DrawsNoScreen({"i.nes"}));
  EXPECT_FALSE(DrawsNoScreen({"--help"}));
  EXPECT_FALSE(DrawsNoScreen({}));
}

TEST(ParseCommandLine, HandsLoadHeaderBothNames) {
  const CommandLine line = ParseCommandLine({"o", "a.nes", "a.hdr"}, ToolTable());
  EXPECT_EQ(line.FileName, "a.nes");
  EXPECT_EQ(line.HeaderName, "a.hdr");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(line.FileNames, (std::vector<std::string>{"a.nes", "a.hdr"}));
}

}  // namespace

}  // namespace cartola
