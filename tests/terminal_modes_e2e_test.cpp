// The built program in a real terminal (tmux) where the terminal is not the
// plain 80 x 25 colour screen: output piped to a pager, a window resized or
// too small, TERM saying the terminal takes no escape sequences, NO_COLOR.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

const std::string Binary = ShellQuote(CARTOLA_BINARY);

class TerminalModesEndToEnd : public TerminalTest {};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every row of the pane, whatever its size, trailing blanks removed.
std::vector<std::string> PaneRows(const TerminalSession& session) {
  std::vector<std::string> rows;
  std::stringstream stream(session.Tmux("capture-pane -p"));
  std::string line;
  while (std::getline(stream, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

bool TerminalIsSane(const std::string& stty) {
  return stty.find(" icanon") != std::string::npos && stty.find("-icanon") == std::string::npos &&
         stty.find(" echo ") != std::string::npos && stty.find("-echo ") == std::string::npos;
}

Bytes EditableImage(const std::string& title = "") {
  InesFixture fixture;
  fixture.Prg = 2;
  fixture.Chr = 1;
  fixture.WithTitle = !title.empty();
  fixture.Title = title;
  return MakeInes(fixture);
}

// What capture-pane -e says about each cell of a row: reverse video, faint,
// and whether any colour was asked for anywhere.
struct StyledCell {
  bool Reverse = false;
  bool Faint = false;
};
struct StyledCapture {
  std::vector<std::vector<StyledCell>> Rows{1};
  bool AnyColour = false;
};

void ApplyStyle(const std::string& parameters, StyledCell& style, bool& anyColour) {
  std::stringstream stream(parameters);
  std::string item;
  std::vector<int> numbers;
  while (std::getline(stream, item, ';')) numbers.push_back(item.empty() ? 0 : std::stoi(item));
  if (numbers.empty()) numbers.push_back(0);
  for (int n : numbers) {
    if (n == 0) style = StyledCell{};
    if (n == 7) style.Reverse = true;
    if (n == 27) style.Reverse = false;
    if (n == 2) style.Faint = true;
    if (n == 22) style.Faint = false;
    if ((n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107))
      anyColour = true;
  }
}

StyledCapture CaptureStyles(const TerminalSession& session) {
  const std::string capture = session.Tmux("capture-pane -p -e");
  StyledCapture result;
  StyledCell style;
  for (size_t i = 0; i < capture.size();) {
    const unsigned char ch = static_cast<unsigned char>(capture[i]);
    if (ch == '\n') {
      result.Rows.emplace_back();
      ++i;
    } else if (ch == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      const size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') ApplyStyle(capture.substr(i + 2, end - i - 2), style, result.AnyColour);
      i = end + 1;
    } else {
      result.Rows.back().push_back(style);
      i += ch < 0x80 ? 1 : ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;  // one UTF-8 character
    }
  }
  return result;
}

// Columns (1-based) of `row` (1-based) shown in reverse video, as "first-last"
// runs separated by spaces; faint cells likewise with `faint`.
std::string StyledColumns(const StyledCapture& capture, int row, bool faint) {
  std::string runs;
  const std::vector<StyledCell>& cells = capture.Rows[static_cast<size_t>(row - 1)];
  for (size_t i = 0; i < cells.size();) {
    if ((faint ? cells[i].Faint : cells[i].Reverse) == false) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end + 1 < cells.size() && (faint ? cells[end + 1].Faint : cells[end + 1].Reverse)) ++end;
    runs += (runs.empty() ? "" : " ") + std::to_string(i + 1) + "-" + std::to_string(end + 1);
    i = end + 1;
  }
  return runs;
}

TEST_F(TerminalModesEndToEnd, OutputPipedAwayLeavesTheTerminalsModesAlone) {
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage());
  // The other end of the pipe records the modes while the editor waits for keys.
  TerminalSession session(images.Path,
                          Binary + " e x.nes | { IFS= read -r first; stty -a </dev/tty >during; cat >/dev/null; }");
  ASSERT_TRUE(WaitUntil([&] { return PathExists(images.Path + "/during"); }));
  session.SendKey("C-d");  // end of input: every key is Esc, the editor ends
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(TerminalIsSane(ReadText(images.Path + "/during"))) << ReadText(images.Path + "/during");
  EXPECT_TRUE(TerminalIsSane(session.TerminalStateAfter())) << session.TerminalStateAfter();
}

TEST_F(TerminalModesEndToEnd, EditorPipedIntoAPagerThenEscAndQ) {
  if (CommandOutput("command -v less").empty()) GTEST_SKIP() << "less is not installed";
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage());
  TerminalSession session(images.Path, Binary + " e x.nes | less");
  ASSERT_TRUE(session.WaitForText("Edit a Cartola")) << ::testing::PrintToString(PaneRows(session));
  // The editor and the pager both read the terminal; either may take a key,
  // so Esc and q go again until both have ended.
  const std::string rc = session.ResultDir + "/rc";
  for (int round = 0; round < 5 && !PathExists(rc); ++round) {
    session.SendKey("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.SendKey("q");
    WaitUntil([&] { return PathExists(rc); });
  }
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(TerminalIsSane(session.TerminalStateAfter())) << session.TerminalStateAfter();
}

TEST_F(TerminalModesEndToEnd, ResizedWhileEditingTheWholePictureIsPaintedAgain) {
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage());
  TerminalSession session(images.Path, Binary + " e x.nes");
  ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title"));
  std::vector<std::string> picture = PaneRows(session);
  picture.resize(25);

  session.Tmux("resize-window -x 60 -y 20");
  EXPECT_TRUE(WaitUntil([&] { return PaneRows(session).size() == 20; }));
  session.Tmux("resize-window -x 120 -y 40");
  // Exactly the picture: no piece of the reflowed old one beside or below it.
  auto onlyThePicture = [&] {
    std::vector<std::string> rows = PaneRows(session);
    if (rows.size() != 40) return false;
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row] != (row < picture.size() ? picture[row] : "")) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(onlyThePicture)) << ::testing::PrintToString(PaneRows(session));

  session.SendKey("Down");
  const std::string help = " Press `Right' to increase; `Left' to decrease.";
  const std::string side = "\xE2\x95\x91";  // the frame's vertical line
  picture[19] = side + help + std::string(78 - help.size(), ' ') + side;
  EXPECT_TRUE(WaitUntil(onlyThePicture)) << ::testing::PrintToString(PaneRows(session));
  session.SendKey("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(TerminalModesEndToEnd, ATooSmallTerminalIsToldOnStandardError) {
  const struct {
    int Columns, Rows;
    std::string Said;
  } cases[] = {
      {60, 20, "cartola: the screen needs 80x25; this terminal has 60x20\n"},
      {80, 24, ""},  // row 25 is blank: nothing is lost
      {80, 25, ""},
  };
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage());
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.Rows) + " " + std::to_string(c.Columns);
    TerminalSession session(images.Path, "while [ \"$(stty size)\" != '" + size + "' ]; do sleep 0.05; done; " +
                                             Binary + " v x.nes 2>said");
    session.Tmux("resize-window -x " + std::to_string(c.Columns) + " -y " + std::to_string(c.Rows));
    ASSERT_EQ(session.WaitForExit(), 0) << size;
    EXPECT_EQ(ReadText(images.Path + "/said"), c.Said) << size;
    EXPECT_TRUE(session.WaitForText("\xE2\x95\x91 Filename            x.nes")) << size;  // the picture, clipped
  }
}

TEST_F(TerminalModesEndToEnd, TermDumbOrUnsetGetsPlainTextWithoutEscapes) {
  const struct {
    std::string Prefix;
    bool Escapes;
  } cases[] = {
      {"TERM=dumb ", false},
      {"env -u TERM ", false},
      {"TERM= ", false},
      {"TERM=xterm ", true},  // the recording does see escapes when they are sent
  };
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage());
  for (const auto& c : cases) {
    // The program starts once everything written to the pane is recorded.
    TerminalSession session(images.Path, c.Prefix + Binary + " v x.nes", RecordedSession);
    ASSERT_EQ(session.WaitForExit(), 0) << c.Prefix;
    ASSERT_TRUE(WaitUntil([&] { return session.RecordedOutput().find("Four-screen VRAM") != std::string::npos; }))
        << c.Prefix;
    const std::string sent = session.RecordedOutput();
    EXPECT_EQ(sent.find('\x1b') != std::string::npos, c.Escapes) << c.Prefix << sent;
  }
}

TEST_F(TerminalModesEndToEnd, NoColorShowsHighlightsInReverseVideoAndNoColours) {
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage("My Game"));
  TerminalSession session(images.Path, "NO_COLOR=1 " + Binary + " e x.nes");
  ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title"));

  // The highlighted row is the title row (5), inside the frame.
  StyledCapture capture = CaptureStyles(session);
  EXPECT_FALSE(capture.AnyColour);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(StyledColumns(capture, row, false), row == 5 ? "3-78" : "") << row;

  session.SendKey("Down");
  ASSERT_TRUE(session.WaitForText("Press `Right' to increase"));
  capture = CaptureStyles(session);
  EXPECT_EQ(StyledColumns(capture, 5, false), "");
  EXPECT_EQ(StyledColumns(capture, 7, false), "3-78");

  // The question box: the button without the focus is faint, the other is not.
  session.SendKey("Up");
  session.SendKey("DC");
  ASSERT_TRUE(session.WaitForText("Are you sure you wish to delete the title"));
  capture = CaptureStyles(session);
  EXPECT_FALSE(capture.AnyColour);
  for (int row = 14; row <= 16; ++row) EXPECT_EQ(StyledColumns(capture, row, true), "25-36") << row;
  session.SendKey("Left");
  EXPECT_TRUE(WaitUntil([&] { return StyledColumns(CaptureStyles(session), 15, true) == "41-52"; }));
  session.SendKey("Escape");  // Yes: the title goes
  session.SendKey("Escape");
  ASSERT_TRUE(session.WaitForText("Discard the changes?"));
  session.SendKey("Left");
  session.SendKey("Enter");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(TerminalModesEndToEnd, NoColorLeftEmptyStillPaintsColours) {
  const struct {
    std::string Prefix;
    bool Colours;
  } cases[] = {{"NO_COLOR= ", true}, {"NO_COLOR=1 ", false}};
  TempDir images;
  WriteFileBytes(images.Path + "/x.nes", EditableImage());
  for (const auto& c : cases) {
    TerminalSession session(images.Path, c.Prefix + Binary + " c x.nes");
    ASSERT_EQ(session.WaitForExit(), 0) << c.Prefix;
    EXPECT_EQ(CaptureStyles(session).AnyColour, c.Colours) << c.Prefix;
    // The filled bar shows either way.
    EXPECT_TRUE(session.WaitForText("\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88")) << c.Prefix;
  }
}

}  // namespace

}  // namespace cartola
