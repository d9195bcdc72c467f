// Painting screen memory onto a terminal by difference, and placing the
// painted region below the user's earlier terminal content.
#include <gtest/gtest.h>

#include <regex>

#include "platform/painter.h"
#include "platform/terminal_region.h"

namespace cartola {

namespace {

struct Screen {
  uint8_t Cells[ScreenBytes];
  Screen() {
    for (int i = 0; i < ScreenBytes; i += 2) {
      Cells[i] = ' ';
      Cells[i + 1] = 0x07;
    }
  }
  void Put(int column, int row, uint8_t ch, uint8_t attr) {
    uint8_t* cell = Cells + (row - 1) * 160 + (column - 1) * 2;
    cell[0] = ch;
    cell[1] = attr;
  }
};

PaintRequest RequestFor(const Screen& screen, int column = 1, int row = 1) {
  PaintRequest request;
  request.Screen = screen.Cells;
  request.CursorColumn = column;
  request.CursorRow = row;
  return request;
}

PainterState PaintedState(const Screen& screen) {
  PainterState state;
  state.Look = CursorLook::Underline;
  PaintDifference(state, RequestFor(screen));
  return state;
}

bool HasControlBytesOtherThanEscAndCr(const std::string& bytes) {
  for (unsigned char byte : bytes) {
    if ((byte < 0x20 && byte != 0x1b && byte != '\r') || byte == 0x7f) return true;
  }
  return false;
}

TEST(Painter, UnchangedScreenPaintsNothingAndOneCellPaintsAFewBytes) {
  Screen screen;
  PainterState state = PaintedState(screen);
  EXPECT_EQ(PaintDifference(state, RequestFor(screen)), "");

  screen.Put(40, 12, 'Q', 0x07);
  const std::string bytes = PaintDifference(state, RequestFor(screen));
  EXPECT_NE(bytes.find('Q'), std::string::npos);
  EXPECT_LE(bytes.size(), 20u);
  EXPECT_EQ(PaintDifference(state, RequestFor(screen)), "");

  // Only the cursor moved: just the move.
  EXPECT_EQ(PaintDifference(state, RequestFor(screen, 5, 3)), "\x1b[3;5H");
  EXPECT_EQ(PaintDifference(state, RequestFor(screen, 9, 3)), "\x1b[4C");
  EXPECT_EQ(PaintDifference(state, RequestFor(screen, 1, 3)), "\r");
}

TEST(Painter, ColoursMapFromPcToAnsiOrder) {
  const struct {
    uint8_t Attr;
    const char* Sequence;
  } cases[] = {
      {0x07, "\x1b[0m"},                                                            // the terminal's own colours
      {0x70, "\x1b[0;30;47m"},   {0x17, "\x1b[0;37;44m"},                           // PC blue is ANSI 4
      {0x4f, "\x1b[0;97;41m"},                                                      // PC red is ANSI 1
      {0x06, "\x1b[0;33;40m"},                                                      // PC brown is ANSI 3
      {0x1e, "\x1b[0;93;44m"},                                                      // yellow
      {0x39, "\x1b[0;94;46m"},                                                      // light blue on cyan
      {0x0c, "\x1b[0;91;40m"},                                                      // light red
      {0x08, "\x1b[0;90;40m"},   {0x00, "\x1b[0;30;40m"}, {0x0f, "\x1b[0;97;40m"},  // white is not the default colours
      {0xce, "\x1b[0;93;41;5m"},                                                    // blink bit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Attr));
    EXPECT_EQ(AttributeSequence(c.Attr), c.Sequence);
  }
}

TEST(Painter, CellsOfLightGreyOnBlackUseTheDefaultColours) {
  Screen screen;
  PainterState state = PaintedState(screen);
  screen.Put(1, 1, 'a', 0x4f);
  screen.Put(2, 1, 'b', 0x07);
  const std::string bytes = PaintDifference(state, RequestFor(screen, 3, 1));
  EXPECT_EQ(bytes, "\x1b[0;97;41ma\x1b[0mb");
}

TEST(Painter, CellContentNeverReachesTheTerminalAsAControlByte) {
  Screen screen;
  for (int ch = 0; ch < 256; ++ch) screen.Put(1 + ch % 80, 1 + ch / 80, static_cast<uint8_t>(ch), 0x1f);
  PainterState state;
  state.Look = CursorLook::Underline;
  const std::string bytes = PaintDifference(state, RequestFor(screen));
  EXPECT_FALSE(HasControlBytesOtherThanEscAndCr(bytes));
  EXPECT_NE(bytes.find("☺☻♥"), std::string::npos);
  EXPECT_NE(bytes.find("|}~⌂ÇüéâäàåçêëèïîìÄÅ"), std::string::npos);
  EXPECT_NE(bytes.find("▓│┤╡"), std::string::npos);

  PaintRequest request = RequestFor(screen);
  request.Bell = true;
  EXPECT_EQ(PaintDifference(state, request), "\a");  // the bell is a paint of its own
}

TEST(Painter, NothingIsDrawnOutsideTheTerminal) {
  Screen screen;
  screen.Put(41, 1, 'X', 0x07);
  screen.Put(1, 11, 'Y', 0x07);
  screen.Put(40, 10, 'Z', 0x07);
  PainterState state;
  state.Look = CursorLook::Underline;
  state.TerminalColumns = 40;
  state.TerminalRows = 14;
  state.OriginRow = 5;  // ten screen rows fit
  const std::string bytes = PaintDifference(state, RequestFor(screen, 60, 20));
  EXPECT_EQ(bytes.find('X'), std::string::npos);
  EXPECT_EQ(bytes.find('Y'), std::string::npos);
  EXPECT_NE(bytes.find('Z'), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[5;1H"), 0u);  // screen row 1 is the region's first row
  const std::regex move("\x1b\\[([0-9]+);([0-9]+)H");
  int moves = 0;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), move); it != std::sregex_iterator(); ++it) {
    const int row = std::stoi((*it)[1]);
    const int column = std::stoi((*it)[2]);
    EXPECT_TRUE(row >= 5 && row <= 14 && column >= 1 && column <= 40) << row << ";" << column;
    ++moves;
  }
  EXPECT_GE(moves, 10);  // each row starts with a move: nothing relies on wrapping
}

TEST(Painter, CursorLookFollowsTheScanLines) {
  EXPECT_EQ(LookOfScanLines(0x00, 0x0d), CursorLook::Block);
  EXPECT_EQ(LookOfScanLines(0x0b, 0x0c), CursorLook::Underline);
  EXPECT_EQ(LookOfScanLines(0x06, 0x07), CursorLook::Underline);
  EXPECT_EQ(LookOfScanLines(0x20, 0x00), CursorLook::Hidden);

  Screen screen;
  PainterState state = PaintedState(screen);
  PaintRequest request = RequestFor(screen);
  request.CursorStart = 0x20;
  EXPECT_EQ(PaintDifference(state, request), "\x1b[?25l");
  request.CursorStart = 0x00;
  request.CursorEnd = 0x0d;
  EXPECT_EQ(PaintDifference(state, request), "\x1b[?25h\x1b[1 q");
  request.CursorStart = 0x0b;
  request.CursorEnd = 0x0c;
  EXPECT_EQ(PaintDifference(state, request), "\x1b[3 q");
}

// Rows `first`..`last` filled with spaces in `attr` (an editor-like window).
void FillRows(Screen& screen, int first, int last, uint8_t attr) {
  for (int row = first; row <= last; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) screen.Put(column, row, ' ', attr);
}

bool HasColourSgr(const std::string& bytes) {
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it) {
    const std::string parameters = (*it)[1];
    const std::regex colour("(^|;)(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;|$)");
    if (std::regex_search(parameters, colour)) return true;
  }
  return false;
}

TEST(Painter, WithoutColoursABandIsReverseAndDarkGreyIsFaint) {
  Screen screen;
  FillRows(screen, 1, 12, 0x1F);   // a blue window
  FillRows(screen, 4, 4, 0x4B);    // its highlighted row
  FillRows(screen, 7, 9, 0x4F);    // a red box, three rows high
  screen.Put(10, 8, 'Y', 0x48);    // a dark grey button label in it
  FillRows(screen, 10, 11, 0x3F);  // a cyan panel on the window's last rows...
  FillRows(screen, 12, 12, 0x1F);  // ...above a blue edge with black below
  screen.Put(5, 4, 'N', 0x48);     // dark grey inside the band stays reverse
  const struct {
    int Column, Row;
    uint8_t Look;
  } cases[] = {
      {1, 4, 0x70},  {80, 4, 0x70}, {5, 4, 0x70},  // the band, all of it
      {1, 3, 0x07},  {1, 5, 0x07},                 // the window around it
      {1, 7, 0x07},  {1, 8, 0x07},  {1, 9, 0x07},  // a box is not a band
      {10, 8, 0x08},                               // faint
      {1, 11, 0x07},                               // the panel is no band
      {1, 12, 0x07},                               // blue between cyan and black
      {1, 20, 0x07},                               // black never stands out
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeWithoutColours(screen.Cells, c.Column, c.Row), c.Look) << c.Column << "," << c.Row;
  }

  PainterState state;
  state.NoColour = true;
  const std::string bytes = PaintDifference(state, RequestFor(screen));
  EXPECT_FALSE(HasColourSgr(bytes));
  EXPECT_NE(bytes.find("\x1b[0;7m"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[0;2mY"), std::string::npos);

  // A cell's look follows its neighbours: row 8 becomes a band although its
  // own cells did not change, and is painted again.
  FillRows(screen, 7, 7, 0x1F);
  FillRows(screen, 9, 9, 0x1F);
  const std::string next = PaintDifference(state, RequestFor(screen));
  EXPECT_NE(next.find("\x1b[0;7m"), std::string::npos);
  EXPECT_NE(next.find('Y'), std::string::npos);
  EXPECT_FALSE(HasColourSgr(next));
}

TEST(Painter, AResizeErasesTheRegionAndPaintsEveryCell) {
  Screen screen;
  screen.Put(1, 1, 'A', 0x1F);
  screen.Put(80, 25, 'Z', 0x07);
  PainterState state = PaintedState(screen);
  state.OriginRow = 3;
  state.ClearFirst = true;
  const std::string bytes = PaintDifference(state, RequestFor(screen));
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[3;1H\x1b[J", 0), 0u) << bytes;
  EXPECT_NE(bytes.find('A'), std::string::npos);
  EXPECT_FALSE(state.ClearFirst);
  EXPECT_EQ(PaintDifference(state, RequestFor(screen)), "");
}

TEST(Painter, APictureIsClippedOnlyWhenSomethingIsLost) {
  const struct {
    int Columns, Rows, OriginRow;
    int Column, Row;  // where something stands
    uint8_t Char, Attr;
    bool Clipped;
  } cases[] = {
      {80, 25, 1, 80, 25, 'X', 0x07, false}, {80, 24, 1, 80, 24, 'X', 0x07, false},  // row 25 blank: nothing lost
      {80, 24, 1, 1, 25, 'X', 0x07, true},   {80, 24, 1, 1, 25, ' ', 0x10, true},    // a coloured blank is lost too
      {80, 24, 1, 1, 25, 0x00, 0x0F, false},                                         // a blank in black is not
      {60, 20, 1, 61, 1, 'X', 0x07, true},   {60, 20, 1, 60, 20, 'X', 0x07, false},
      {80, 25, 3, 1, 24, 'X', 0x07, true},  // the region starts lower down
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.Put(c.Column, c.Row, c.Char, c.Attr);
    PainterState state;
    state.TerminalColumns = c.Columns;
    state.TerminalRows = c.Rows;
    state.OriginRow = c.OriginRow;
    EXPECT_EQ(PictureClipped(state, screen.Cells), c.Clipped)
        << c.Columns << "x" << c.Rows << " " << c.Column << "," << c.Row;
  }
}

TEST(TerminalRegion, StartsAtTheCursorRowAndScrollsOnlyAsNeeded) {
  const struct {
    int Row, Column, Wanted, TerminalRows, Origin;
  } cases[] = {
      {1, 1, 25, 50, 1},                         // room below the cursor: no scrolling
      {10, 1, 25, 50, 10}, {10, 5, 25, 50, 11},  // the cursor stood after some text: keep that row
      {40, 1, 25, 50, 26},                       // not enough room: the terminal scrolls up
      {24, 1, 24, 24, 1},                        // a small terminal gets as many rows as it has
      {25, 3, 25, 25, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegionOrigin(c.Row, c.Column, c.Wanted, c.TerminalRows), c.Origin) << c.Row << "," << c.Column;
  }
}

TEST(TerminalRegion, CursorReportIsTakenOutOfTypedKeys) {
  std::string bytes = "ab\x1b[A\x1b[12;34Rcd";
  int row = 0;
  int column = 0;
  ASSERT_TRUE(TakeCursorReport(bytes, row, column));
  EXPECT_EQ(row, 12);
  EXPECT_EQ(column, 34);
  EXPECT_EQ(bytes, "ab\x1b[Acd");
  std::string noReport = "\x1b[12;R\x1b[;3R";
  EXPECT_FALSE(TakeCursorReport(noReport, row, column));
}

}  // namespace

}  // namespace cartola
