// Diff painter: changed cells only, short cursor moves, one string per paint.
#include "platform/painter.h"

#include "platform/cp437.h"

namespace cartola {

namespace {

// PC colour order to ANSI order: the blue and red bits swap.
int AnsiColor(int pc) { return (pc & 0x02) | ((pc & 0x01) << 2) | ((pc & 0x04) >> 2); }

// Without colours a cell is painted in one of these attributes.
constexpr uint8_t PlainAttr = 0x07;
constexpr uint8_t ReverseAttr = 0x70;
constexpr uint8_t FaintAttr = 0x08;

constexpr int DarkGrey = 8;

// Columns and rows count from 1 and a cell takes two bytes, character then attribute, so column 3
// of row 1 starts at byte 4.
int CellOffset(int column, int row) { return (row - 1) * ScreenColumns * 2 + (column - 1) * 2; }

const uint8_t* CellAt(const uint8_t* screen, int column, int row) { return screen + CellOffset(column, row); }

// Drops bit 7, which AttributeSequence sends as blinking: F0h and 70h both give 7.
int Background(uint8_t attr) { return (attr >> 4) & 0x07; }

// The background of the cell at (column, row); -1 off the screen.
int BackgroundAt(const uint8_t* screen, int column, int row) {
  // -1 equals no real background (0 to 7), so AttributeWithoutColours can ask for the row above or
  // below without checking. The column is not checked.
  if (row < 1 || row > ScreenRows) return -1;
  return Background(CellAt(screen, column, row)[1]);
}

// The screen as painted without colours: every attribute plain, reverse or faint.
void WithoutColours(const uint8_t* screen, uint8_t* out) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const int offset = CellOffset(column, row);
      out[offset] = screen[offset];
      // Looks at the neighbouring rows of `screen`, so `out` must be another buffer: in place, the
      // row above would already be reduced.
      out[offset + 1] = AttributeWithoutColours(screen, column, row);
    }
  }
}

std::string CellSequence(const PainterState& state, uint8_t attr) {
  if (!state.NoColour) return AttributeSequence(attr);
  // Each sequence starts with 0, a reset, so that reverse or faint does not carry over from the
  // cell before.
  if (attr == ReverseAttr) return "\x1b[0;7m";
  return attr == FaintAttr ? "\x1b[0;2m" : "\x1b[0m";
}

// Erases the terminal from the picture's top row down, in its default colours.
void ClearRegion(PainterState& state, std::string& out) {
  // The reset comes first because many terminals erase in the background colour then in effect.
  out += "\x1b[0m" + MoveSequence(state.OriginRow, 1) + "\x1b[J";
  state.Attr = PlainAttr;
  state.AtRow = state.OriginRow;
  state.AtColumn = 1;
  // The erased cells no longer match Shown, so PaintCells must send each visible one again.
  state.Valid = false;
  state.ClearFirst = false;
}

// Moves the terminal cursor to (row, column) the short way.
void MoveTo(PainterState& state, std::string& out, int row, int column) {
  if (state.AtRow == row && state.AtColumn == column) return;
  // A relative move needs a known column; from column 5 to 9 it sends a move right by 4. Otherwise
  // the full position is sent.
  if (state.AtRow == row && state.AtColumn > 0) {
    if (column == 1) {
      out += '\r';
    } else if (column > state.AtColumn) {
      out += "\x1b[" + std::to_string(column - state.AtColumn) + "C";
    } else {
      out += "\x1b[" + std::to_string(state.AtColumn - column) + "D";
    }
  } else {
    out += MoveSequence(row, column);
  }
  state.AtRow = row;
  state.AtColumn = column;
}

void PaintCell(PainterState& state, std::string& out, int column, int row, const uint8_t* cell) {
  MoveTo(state, out, state.OriginRow + row - 1, column);
  // Neighbouring cells of one attribute share a single sequence.
  if (state.Attr != cell[1]) {
    out += CellSequence(state, cell[1]);
    state.Attr = cell[1];
  }
  AppendCp437AsUtf8(out, cell[0]);
  // With auto-wrap off the cursor stays in the last column.
  if (column < state.TerminalColumns) ++state.AtColumn;
}

// Shown changes only for cells that are sent, so those beyond the visible area keep old values;
// when that area grows, Valid must be false for a complete paint.
void PaintCells(PainterState& state, std::string& out, const uint8_t* screen) {
  const int rows = VisibleRows(state);
  const int columns = VisibleColumns(state);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int offset = CellOffset(column, row);
      const uint8_t* cell = screen + offset;
      uint8_t* shown = state.Shown + offset;
      if (state.Valid && shown[0] == cell[0] && shown[1] == cell[1]) continue;
      PaintCell(state, out, column, row, cell);
      shown[0] = cell[0];
      shown[1] = cell[1];
    }
  }
  // Set only after the loop, which reads it for every cell.
  state.Valid = true;
}

void PaintCursorLook(PainterState& state, std::string& out, CursorLook look) {
  if (look == state.Look) return;
  if (look == CursorLook::Hidden) {
    out += "\x1b[?25l";
  } else {
    // A change between block and underline sends the shape alone, as the cursor is already
    // showing.
    if (state.Look == CursorLook::Hidden || state.Look == CursorLook::Unknown) out += "\x1b[?25h";
    out += look == CursorLook::Block ? "\x1b[1 q" : "\x1b[3 q";
  }
  state.Look = look;
}

}  // namespace

CursorLook LookOfScanLines(uint8_t start, uint8_t end) {
  // Bit 5 of the start line hides the cursor, whatever the end line is.
  if (start & 0x20) return CursorLook::Hidden;
  return end >= start && end - start >= 3 ? CursorLook::Block : CursorLook::Underline;
}

uint8_t AttributeWithoutColours(const uint8_t* screen, int column, int row) {
  const uint8_t attr = CellAt(screen, column, row)[1];
  const int background = Background(attr);
  const int around = BackgroundAt(screen, column, row - 1);
  // Background 3 between two rows of background 1 becomes reverse; in a band two rows high neither
  // row does, since one neighbour shares its background. Tested before dark grey, so a grey
  // character in the band is reversed too.
  if (background != 0 && around != background && BackgroundAt(screen, column, row + 1) == around) {
    return ReverseAttr;
  }
  return (attr & 0x0F) == DarkGrey ? FaintAttr : PlainAttr;
}

std::string AttributeSequence(uint8_t attr) {
  if (attr == 0x07) return "\x1b[0m";
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  std::string out = "\x1b[0;";
  // 1Eh, for example, gives 93 for the foreground (14 is bright, and 6 swaps to 3) and 44 for the
  // background (1 swaps to 4).
  out += std::to_string((foreground < 8 ? 30 : 90) + AnsiColor(foreground & 0x07));
  out += ";" + std::to_string(40 + AnsiColor(background));
  if (attr & 0x80) out += ";5";
  return out + "m";
}

int VisibleRows(const PainterState& state) {
  // With 25 terminal rows and the picture starting at row 10, 16 rows fit; a start below the
  // terminal leaves none.
  const int room = state.TerminalRows - state.OriginRow + 1;
  return room < 0 ? 0 : (room < ScreenRows ? room : ScreenRows);
}

int VisibleColumns(const PainterState& state) {
  return state.TerminalColumns < ScreenColumns ? state.TerminalColumns : ScreenColumns;
}

std::string MoveSequence(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

bool PictureClipped(const PainterState& state, const uint8_t* screen) {
  const int rows = VisibleRows(state);
  const int columns = VisibleColumns(state);
  for (int row = 1; row <= ScreenRows; ++row) {
    // In a visible row only the columns cut off at the right are checked, in a row below the
    // terminal all of them.
    for (int column = row <= rows ? columns + 1 : 1; column <= ScreenColumns; ++column) {
      const uint8_t* cell = CellAt(screen, column, row);
      if ((cell[0] != 0x00 && cell[0] != ' ') || Background(cell[1]) != 0) return true;
    }
  }
  return false;
}

std::string PaintDifference(PainterState& state, const PaintRequest& request) {
  std::string out;
  if (state.ClearFirst) ClearRegion(state, out);
  if (state.NoColour) {
    uint8_t plain[ScreenBytes];
    WithoutColours(request.Screen, plain);
    PaintCells(state, out, plain);
  } else {
    PaintCells(state, out, request.Screen);
  }
  const bool cursorFits = request.CursorRow <= VisibleRows(state) && request.CursorColumn <= VisibleColumns(state);
  if (cursorFits) MoveTo(state, out, state.OriginRow + request.CursorRow - 1, request.CursorColumn);
  PaintCursorLook(state, out, LookOfScanLines(request.CursorStart, request.CursorEnd));
  if (request.Bell) out += '\x07';
  return out;
}

}  // namespace cartola
