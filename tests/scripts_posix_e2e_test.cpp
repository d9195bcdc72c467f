// The built program as a script on a POSIX system runs it: standard error
// redirected while standard output is a terminal, and list files that are
// text, of names only POSIX file systems hold (bytes that are no UTF-8, a
// line feed), read by the system's own text tools.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/program_run.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

ProgramOutcome RunProgram(const std::string& dir, const std::vector<std::string>& arguments) {
  return cartola::RunProgram(dir, CARTOLA_BINARY, arguments);
}

Bytes Image(const std::string& title = "") { return MakeInes({2, 1, 0x01, 0, !title.empty(), title, 0}); }

// Standard output on a terminal and standard error in a file: the line is
// written all the same; with both on the terminal it is not (the box says it).
TEST(ScriptsOnATerminal, TheErrorLineWhenOnlyStandardErrorIsRedirected) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is missing";
  TempDir dir;
  {
    TerminalSession session(dir.Path, CartolaCommand({"missing.nes"}) + " 2>err.txt");
    EXPECT_EQ(session.WaitForExit(), 1);
  }
  EXPECT_EQ(Text(ReadFileBytes(dir.Path + "/err.txt")), "cartola: File not found: missing.nes\n");
}

// --- List files ---------------------------------------------------------------

// No zero byte and no control byte but the CR LF that ends each line.
bool OnlyCrLfControls(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      return false;
    }
  }
  return true;
}

class ListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Images);
    // A title with zero padding, control bytes, an escape sequence and CP437
    // letters and lines.
    const std::string title = std::string("Hero\x01\x1b[31m\x7f\x82\xB3", 13);
    WriteFileBytes(Images + "/short.nes", Image(title));
    WriteFileBytes(Images + "/" + LongName, Image("Long"));
    WriteFileBytes(Images + "/pok\xC3\xA9mon \xE3\x83\x9D\xE3\x82\xB1.nes", Image("Wide"));
    WriteFileBytes(Images + "/caf\xE9.nes", Image("Latin"));
    WriteFileBytes(Images + "/new\nline.nes", Image("Row"));
    WriteFileBytes(Images + "/notes.txt", Bytes(300, 'n'));
  }
  std::string List(const std::string& tool, const std::string& name) {
    EXPECT_EQ(RunProgram(Images, {tool, "../" + name}).ExitCode, 0);
    return Text(ReadFileBytes(Dir.Path + "/" + name));
  }
  TempDir Dir;
  std::string Images = Dir.Path + "/images";
  const std::string LongName = "A long file name of mine.nes";  // 28 columns
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

TEST_F(ListFiles, EightBitListsAreUtf8TextAndSevenBitListsAscii) {
  const int tableColumns = 79 + 16;  // the Filename column widened for the 28-column name
  for (const std::string tool : {"l", "L", "l:s", "L:S"}) {
    SCOPED_TRACE(tool);
    const std::string text = List(tool, "list.txt");
    EXPECT_TRUE(OnlyCrLfControls(text));
    const bool eightBit = tool[0] == 'l';
    if (eightBit) {
      const std::u32string decoded = DecodeUtf8(text);
      EXPECT_EQ(std::count(decoded.begin(), decoded.end(), NotUtf8), 0);
    } else {
      EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) == 0; }));
    }
    const std::vector<std::string> lines = LinesOf(text);
    ASSERT_EQ(lines.size(), 3u + 5u + 4u);  // header, five images, footer
    for (size_t i = 0; i + 3 < lines.size(); ++i) EXPECT_EQ(TextColumns(lines[i]), tableColumns) << lines[i];
  }
}

TEST_F(ListFiles, NamesAndTitlesAsTheListShowsThem) {
  const std::vector<std::string> eight = LinesOf(List("l:s", "list8.txt"));
  const std::vector<std::string> seven = LinesOf(List("L:S", "list7.txt"));
  ASSERT_EQ(eight.size(), 12u);
  ASSERT_EQ(seven.size(), 12u);
  const std::string blank16(16, ' ');
  // Rows in byte order of the names: "A long...", "caf\xE9", "new\nline", "pok\xC3\xA9mon", "short".
  const std::string bar = "\xE2\x94\x82";
  const auto starts = [](const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; };
  EXPECT_TRUE(starts(eight[3], " " + LongName + " " + bar + " Long ")) << eight[3];
  EXPECT_TRUE(starts(eight[4], " caf?.nes" + std::string(21, ' ') + bar)) << eight[4];
  EXPECT_TRUE(starts(eight[5], " new?line.nes" + std::string(17, ' ') + bar)) << eight[5];
  EXPECT_TRUE(starts(eight[6], " pok\xC3\xA9mon \xE3\x83\x9D\xE3\x82\xB1.nes" + std::string(13, ' ') + bar))
      << eight[6];
  EXPECT_TRUE(starts(eight[7], " short.nes" + std::string(20, ' ') + bar +
                                   " Hero\xE2\x98\xBA\xE2\x86\x90[31m\xE2\x8C\x82\xC3\xA9\xE2\x94\x82   "))
      << eight[7];
  EXPECT_TRUE(starts(seven[6], " pok?mon ??.nes" + std::string(15, ' ') + "|")) << seven[6];
  EXPECT_TRUE(starts(seven[7], " short.nes" + std::string(20, ' ') + "| Hero??[31m???   ")) << seven[7];

  // grep reads the 8-bit list as text in a UTF-8 locale.
  const std::string found = CommandOutput("LC_ALL=C.UTF-8 grep Wide " + ShellQuote(Dir.Path + "/list8.txt") + " 2>&1");
  EXPECT_EQ(found.find("binary"), std::string::npos) << found;
  EXPECT_NE(found.find(" Wide"), std::string::npos) << found;
}

// Output that cannot all be written fails the run, as the system's own
// tools do: to a full device, and past the file size limit (the file then
// holds what went out before). The streams' error says why.
TEST(OutputErrors, AFailedWriteToStandardOutputFailsTheRun) {
  TempDir dir;
  std::string images;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "game" + std::to_string(i) + ".nes";
    WriteFileBytes(name, Image("Title " + std::to_string(i)));
    images += " " + name;
  }
  struct Case {
    const char* Run;
    const char* Reason;
  };
  const std::string program = std::string("'") + CARTOLA_BINARY + "'";
  const Case cases[] = {
      {"i game0.nes > /dev/full", "No space left on device"},
      {"--version > /dev/full", "No space left on device"},
      {"--help > /dev/full", "No space left on device"},
      {"v game0.nes < /dev/null > /dev/full", "No space left on device"},
      {"i GAMES > out.jsonl", "File too large"},
  };
  for (const Case& c : cases) {
    std::string run = c.Run;
    if (run.find("GAMES") != std::string::npos) run.replace(run.find("GAMES"), 5, images.substr(1));
    SCOPED_TRACE(run);
    const std::string command = "cd '" + dir.Path + "' && (ulimit -f 1; exec " + program + " " + run + " 2> err.txt)";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes errors = ReadFileBytes("err.txt");
    EXPECT_NE(Text(errors).find(std::string("cartola: write error: ") + c.Reason + "\n"), std::string::npos)
        << Text(errors);
  }
}

}  // namespace

}  // namespace cartola
