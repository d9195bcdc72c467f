// Diff painter: changed cells only, short cursor moves, one string per paint.
#include "platform/painter.h"

#include "platform/cp437.h"

namespace cartola {

namespace {

// PC colour order to ANSI order: the blue and red bits swap.
int AnsiColor(int pc) { return (pc & 0x02) | ((pc & 0x01) << 2) | ((pc & 0x04) >> 2); }

// Moves the terminal cursor to (row, column) the short way.
void MoveTo(PainterState& state, std::string& out, int row, int column) {
  if (state.AtRow == row && state.AtColumn == column) return;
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
  if (state.Attr != cell[1]) {
    out += AttributeSequence(cell[1]);
    state.Attr = cell[1];
  }
  AppendCp437AsUtf8(out, cell[0]);
  // With auto-wrap off the cursor stays in the last column.
  if (column < state.TerminalColumns) ++state.AtColumn;
}

void PaintCells(PainterState& state, std::string& out, const uint8_t* screen) {
  const int rows = VisibleRows(state);
  const int columns = VisibleColumns(state);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int offset = (row - 1) * ScreenColumns * 2 + (column - 1) * 2;
      const uint8_t* cell = screen + offset;
      uint8_t* shown = state.Shown + offset;
      if (state.Valid && shown[0] == cell[0] && shown[1] == cell[1]) continue;
      PaintCell(state, out, column, row, cell);
      shown[0] = cell[0];
      shown[1] = cell[1];
    }
  }
  state.Valid = true;
}

void PaintCursorLook(PainterState& state, std::string& out, CursorLook look) {
  if (look == state.Look) return;
  if (look == CursorLook::Hidden) {
    out += "\x1b[?25l";
  } else {
    if (state.Look == CursorLook::Hidden || state.Look == CursorLook::Unknown) out += "\x1b[?25h";
    out += look == CursorLook::Block ? "\x1b[1 q" : "\x1b[3 q";
  }
  state.Look = look;
}

}  // namespace

CursorLook LookOfScanLines(uint8_t start, uint8_t end) {
  if (start & 0x20) return CursorLook::Hidden;
  return end >= start && end - start >= 3 ? CursorLook::Block : CursorLook::Underline;
}

std::string AttributeSequence(uint8_t attr) {
  if (attr == 0x07) return "\x1b[0m";
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  std::string out = "\x1b[0;";
  out += std::to_string((foreground < 8 ? 30 : 90) + AnsiColor(foreground & 0x07));
  out += ";" + std::to_string(40 + AnsiColor(background));
  if (attr & 0x80) out += ";5";
  return out + "m";
}

int VisibleRows(const PainterState& state) {
  const int room = state.TerminalRows - state.OriginRow + 1;
  return room < 0 ? 0 : (room < ScreenRows ? room : ScreenRows);
}

int VisibleColumns(const PainterState& state) {
  return state.TerminalColumns < ScreenColumns ? state.TerminalColumns : ScreenColumns;
}

std::string MoveSequence(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string PaintDifference(PainterState& state, const PaintRequest& request) {
  std::string out;
  PaintCells(state, out, request.Screen);
  const bool cursorFits = request.CursorRow <= VisibleRows(state) &&
                          request.CursorColumn <= VisibleColumns(state);
  if (cursorFits) MoveTo(state, out, state.OriginRow + request.CursorRow - 1, request.CursorColumn);
  PaintCursorLook(state, out, LookOfScanLines(request.CursorStart, request.CursorEnd));
  if (request.Bell) out += '\x07';
  return out;
}

}  // namespace cartola
