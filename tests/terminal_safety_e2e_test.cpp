// No byte of a title, a file name, a pasted text or any other data reaches
// the terminal as a control byte or escape sequence: everything the program
// writes to a real terminal (tmux, 80 x 25, captured whole by pipe-pane) is
// text and the few sequences the painter makes.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// Every kind of byte that must never reach a terminal from data.
const std::string HostileText =
    "\x1b]0;owned\x07\x1b[2J\x1b[31m\x9b"
    "6n\x1bP+q\x1b\\\x90\x9c\x7f\x08\x0e\x0f\x05\x18\x1b[?1049h\x1b"
    "c";

Bytes HostileTitleBlock() {
  std::string title = HostileText;
  while (title.size() < 128) title += static_cast<char>(0x01 + title.size() % 0x0c);  // ends before CR
  return Bytes(title.begin(), title.begin() + 128);
}

// The sequences the program's own painter and terminal set-up write.
bool IsPainterSequence(const std::string& parameters, char final) {
  static const std::regex move("[0-9]+"), position("[0-9]+;[0-9]+"), colours("0(;(3[0-7]|9[0-7]);(4[0-7])(;5)?)?");
  switch (final) {
    case 'C':
    case 'D': return std::regex_match(parameters, move);
    case 'H': return std::regex_match(parameters, position);
    case 'm': return std::regex_match(parameters, colours);
    case 'h':
    case 'l': return parameters == "?25" || parameters == "?7" || parameters == "?2004";
    case 'q': return parameters == "0 " || parameters == "1 " || parameters == "3 ";
    case 'n': return parameters == "6";
    default: return false;
  }
}

// The first offending piece of `output`, or "" when it is all text and
// painter sequences (CR, LF and, when `bell`, BEL are the only bare control
// bytes).
std::string FirstOffence(const std::string& output, bool bell = true) {
  for (size_t i = 0; i < output.size();) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte == 0x1b) {
      if (i + 1 >= output.size() || output[i + 1] != '[') return "ESC not followed by [ at " + std::to_string(i);
      size_t end = i + 2;
      while (end < output.size() && static_cast<unsigned char>(output[end]) >= 0x20 &&
             static_cast<unsigned char>(output[end]) <= 0x3f)
        ++end;
      if (end >= output.size()) return "unfinished sequence at " + std::to_string(i);
      const std::string parameters = output.substr(i + 2, end - i - 2);
      if (!IsPainterSequence(parameters, output[end])) return "foreign sequence ESC [" + parameters + output[end];
      i = end + 1;
    } else if (byte < 0x20 || byte == 0x7f) {
      if (byte != '\r' && byte != '\n' && !(bell && byte == 0x07)) return "control byte " + std::to_string(byte);
      ++i;
    } else if (byte < 0x80) {
      ++i;
    } else {
      const size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
      if (length == 0 || i + length > output.size()) return "broken UTF-8 at " + std::to_string(i);
      char32_t code = byte & (0x7f >> length);
      for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(output[i + k]);
        if ((next & 0xc0) != 0x80) return "broken UTF-8 at " + std::to_string(i);
        code = (code << 6) | (next & 0x3f);
      }
      if (code >= 0x80 && code <= 0x9f) return "C1 control character at " + std::to_string(i);
      i += length;
    }
  }
  return "";
}

TEST(TerminalSafetyCheck, KnowsThePaintersSequencesFromForeignOnes) {
  EXPECT_EQ(FirstOffence("ab\x1b[0;37;44m\x1b[12;5H\xe2\x96\x88\x1b[3C\r\n\x07\x1b[?25h\x1b[1 q\x1b[0m"), "");
  EXPECT_NE(FirstOffence("\x07", false), "");
  for (const std::string bad : {"\x1b]0;x\x07", "\x1b[2J", "\x1b[31m",
                                "\x1b"
                                "c",
                                "\xc2\x9b", "\x05", "\x7f", "\xff"})
    EXPECT_NE(FirstOffence(bad), "") << bad;
}

// Waits for the program's end; what it wrote.
std::string OutputAtTheEnd(const TerminalSession& session, int exitCode) {
  EXPECT_EQ(session.WaitForExit(), exitCode);
  const std::string title = session.PaneValue("#{pane_title}");
  EXPECT_EQ(title.find("owned"), std::string::npos) << "a title sequence reached the terminal";
  return session.RecordedOutput();
}

class TerminalSafety : public TerminalTest {};

const std::string HostileName = "\x1b]0;owned\x07\x1b[2J\x9b.nes";

void MakeHostileFiles() {
  const Bytes title = HostileTitleBlock();
  InesFixture fixture;
  Bytes image = MakeInes(fixture);
  image.insert(image.end(), title.begin(), title.end());
  WriteFileBytes(HostileName, image);
  WriteFileBytes("game.ffe", MakeFfe(16384, std::string(title.begin(), title.end())));
  const std::string prm = "V" + HostileText + "\r\n";
  WriteFileBytes("set.prm", Bytes(prm.begin(), prm.end()));
  WriteFileBytes("set.prg", PatternBytes(16384, 1));
  WriteFileBytes("set.nam", title);
}

struct SafetyCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::vector<std::string> Keys;  // tmux key names; "paste" pastes the hostile text
  const char* Shows;              // a text on the screen once the keys can go
  int Exit = 0;
};

TEST_F(TerminalSafety, DataNeverReachesTheTerminalAsControlBytes) {
  const std::vector<SafetyCase> cases = {
      {"view of a hostile title and name", {HostileName}, {}, ""},
      {"view of an FFE title", {"w", "game.ffe"}, {}, ""},
      {"view of a set", {"set.prm"}, {}, ""},
      {"error box with the name", {"w", HostileName + "x"}, {}, "", 1},
      {"split", {"s", HostileName}, {"Enter"}, "Warning!"},
      {"list", {"l", "list.txt"}, {}, ""},
      {"editor with a pasted title",
       {"e", HostileName},
       {"Down", "Down", "Down", "Enter", "Up", "Up", "Up", "Enter", "paste", "Enter", "Escape", "Left", "Enter"},
       "Edit a Cartola"},
      {"editor confirmation box", {"e", "game.ffe"}, {"DC", "Right", "Enter", "Escape"}, "Edit a Cartola"},
  };
  for (const SafetyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    MakeHostileFiles();
    TerminalSession session(dir.Path, CartolaCommand(c.Arguments), RecordedSession);
    if (!c.Keys.empty()) {
      ASSERT_TRUE(session.WaitForText(c.Shows));
    }
    for (const std::string& key : c.Keys) {
      if (key == "paste") {
        session.Paste(HostileText + "Pasted");
      } else {
        session.SendKey(key);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    const std::string output = OutputAtTheEnd(session, c.Exit);
    EXPECT_FALSE(output.empty());
    EXPECT_EQ(FirstOffence(output), "");
    // The hostile bytes of a title are on the screen as pictures (ESC as the
    // left arrow); the control characters of a name as "?".
    if (std::string(c.Name).rfind("view", 0) == 0) {
      EXPECT_NE(output.find("\xe2\x86\x90]0;owned"), std::string::npos);
    }
    if (std::string(c.Name) == "error box with the name") {
      EXPECT_NE(output.find("?]0;owned"), std::string::npos);
    }
  }
}

// A bell byte in a file name or title is shown as its character, so it
// never rings the terminal's bell.
TEST_F(TerminalSafety, NoBellFromATitleOrAName) {
  TempDir dir;
  MakeHostileFiles();
  TerminalSession session(dir.Path, CartolaCommand({HostileName}), RecordedSession);
  EXPECT_EQ(FirstOffence(OutputAtTheEnd(session, 0), false), "");
}

}  // namespace

}  // namespace cartola
