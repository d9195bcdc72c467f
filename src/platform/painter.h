// Paints screen memory onto a terminal by difference: the bytes of one paint
// are built here as one string, without touching any terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace cartola {

// How the text cursor looks on the terminal.
enum class CursorLook { Unknown, Underline, Block, Hidden };

struct PainterState {
  bool Valid = false;               // false: the next paint draws every cell
  uint8_t Shown[ScreenBytes] = {};  // the cells as the terminal shows them
  int OriginRow = 1;                // terminal row of screen row 1
  int TerminalColumns = 80;
  int TerminalRows = 25;
  int AtRow = 0;  // terminal cursor, terminal coordinates; 0: unknown
  int AtColumn = 0;
  int Attr = -1;  // attribute in effect on the terminal; -1: unknown
  CursorLook Look = CursorLook::Unknown;
  bool NoColour = false;    // default colours; cells that stand out in reverse video
  bool ClearFirst = false;  // the next paint first erases from the picture's top row down
};

// What one paint shows: the cells, the program's cursor in screen
// coordinates and its scan lines, and whether a bell is due.
struct PaintRequest {
  const uint8_t* Screen = nullptr;
  int CursorColumn = 1;
  int CursorRow = 1;
  uint8_t CursorStart = 0x06;
  uint8_t CursorEnd = 0x07;
  bool Bell = false;
};

// The look that the scan lines give.
CursorLook LookOfScanLines(uint8_t start, uint8_t end);

// The SGR sequence for a PC attribute; 07h gives the terminal's defaults.
std::string AttributeSequence(uint8_t attr);

// Without colours, the look of the cell at (column, row), as an attribute
// painted in the terminal's default colours: 70h reverse video for a cell
// that stands out as a highlighted band (a background other than black, and
// the cells above and below it share one other background: the editor's
// highlighted row), 08h faint for a dark grey character (the button that does
// not have the focus, a greyed-out old value), 07h plain for all the rest.
uint8_t AttributeWithoutColours(const uint8_t* screen, int column, int row);

// Screen rows and columns that fit on the terminal.
int VisibleRows(const PainterState& state);
int VisibleColumns(const PainterState& state);

// Whether the terminal is too small to show all of `screen`: a cell outside
// it holds a character other than a blank or a background other than black.
bool PictureClipped(const PainterState& state, const uint8_t* screen);

// The bytes that bring the terminal from `state` to `request`; empty when
// nothing changed. Updates `state` to what the terminal then shows.
std::string PaintDifference(PainterState& state, const PaintRequest& request);

// Cursor position sequence in terminal coordinates.
std::string MoveSequence(int row, int column);

}  // namespace cartola
