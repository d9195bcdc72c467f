// The tool table is the one list of the tools: the bash completion, the man
// page and the manual name the same tools, with the same arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/startup.h"

namespace cartola {

namespace {

// Compares three texts in the source tree with ToolTable(), so a tool added, dropped or reordered
// there fails until the texts follow. Each text is read whole at run time, cut to the part that
// matters and split into words, which are matched with the table's letters and argument counts.
// The table must not be empty, because its first entry serves as the anchor for finding the lists.
// A file that cannot be opened reads as "", and the test then fails at its first search.
std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(CARTOLA_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at any white space, so line breaks and runs of blanks in the texts make no difference;
// blank text gives an empty list.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text between the line that begins with `from` and the next that begins with `to`.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  // The line break ties `from` to the start of a line and stays at the front of the result, which
  // lets callers search for "\n" plus an item. A missing `to` extends the section to the end of
  // the text.
  const size_t start = text.find("\n" + from);
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> AllToolWords() {
  std::vector<std::string> words;
  for (const ToolEntry& tool : ToolTable()) {
    for (const std::string& word : ToolWords(tool)) words.push_back(word);
  }
  return words;
}

TEST(ToolTable, TheCompletionOffersEveryToolAndCompletesEachOfItsArguments) {
  const std::string script = SourceFile("completions/cartola.bash");
  const std::string offer = "_cartola_offer \"$cur\" ";
  size_t at = script.find(offer + AllToolWords().front());
  ASSERT_NE(at, std::string::npos) << "no line offers the tool letters";
  // Skips the command but not the first tool word, which belongs to the list compared.
  at += offer.size();
  EXPECT_EQ(Words(script.substr(at, script.find('\n', at) - at)), AllToolWords());
  for (const ToolEntry& tool : ToolTable()) {
    if (tool.MaxArguments == AnyNumberOfArguments) {
      // Every argument alike: one arm for every position.
      EXPECT_NE(script.find(std::string(" ") + tool.Letters + ":*)"), std::string::npos)
          << "no completion for every argument of " << tool.Letters;
      continue;
    }
    // Position 1 is the tool itself, and MaxArguments counts it: a maximum of 3 asks for the arms
    // ":2" and ":3".
    for (int position = 2; position <= tool.MaxArguments; ++position) {
      const std::string arm = std::string(tool.Letters) + ":" + std::to_string(position);
      // An arm may close its pattern list with ")" or be followed by another after " |".
      EXPECT_TRUE(script.find(" " + arm + ")") != std::string::npos ||
                  script.find(" " + arm + " |") != std::string::npos)
          << "no completion for " << arm;
    }
  }
}

TEST(ToolTable, TheManPageDescribesEveryToolWithItsArguments) {
  const std::string page = SourceFile("doc/cartola.1.in");
  const std::vector<std::string> synopsis = Words(Section(page, ".SH SYNOPSIS", ".SH DESCRIPTION"));
  const std::string tools = Section(page, ".SH TOOLS", ".SH FILE NAMES");
  for (const ToolEntry& tool : ToolTable()) {
    for (const std::string& word : ToolWords(tool)) {
      EXPECT_NE(std::find(synopsis.begin(), synopsis.end(), word), synopsis.end()) << word << " in the synopsis";
    }
    const std::string item = std::string("\n.BI ") + tool.Letters + " \"";
    const size_t at = tools.find(item);
    ASSERT_NE(at, std::string::npos) << tool.Letters << " under TOOLS";
    const size_t from = at + item.size();
    const std::string arguments = tools.substr(from, tools.find('"', from) - from);
    // The quoted text holds the arguments without the tool letter, hence the 1 added: two words
    // there need a MinArguments of 3.
    EXPECT_EQ(static_cast<int>(Words(arguments).size()) + 1, tool.MinArguments) << tool.Letters;
  }
}

TEST(ToolTable, TheManualListsEveryToolOnTheCommandLine) {
  // The block of indented lines in chapter 3 that begins with the first tool.
  const std::string chapter = Section(SourceFile("cartola.txt"), "3. THE COMMAND LINE", "4. ");
  size_t at = chapter.find(std::string("\n    ") + ToolTable().front().Letters + " ");
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> listed;
  std::istringstream lines(chapter.substr(at + 1));
  // A line without four leading blanks, or with a fifth, ends the list, so the manual must keep
  // the tools on consecutive lines.
  for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0 && line[4] != ' ';)
    listed.push_back(Words(line).front());
  std::vector<std::string> letters;
  for (const ToolEntry& tool : ToolTable()) letters.push_back(tool.Letters);
  EXPECT_EQ(listed, letters);
}

}  // namespace

}  // namespace cartola
