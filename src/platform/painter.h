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
  bool Valid = false;              // false: the next paint draws every cell
  uint8_t Shown[ScreenBytes] = {}; // the cells as the terminal shows them
  int OriginRow = 1;               // terminal row of screen row 1
  int TerminalColumns = 80;
  int TerminalRows = 25;
  int AtRow = 0;                   // terminal cursor, terminal coordinates; 0: unknown
  int AtColumn = 0;
  int Attr = -1;                   // attribute in effect on the terminal; -1: unknown
  CursorLook Look = CursorLook::Unknown;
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

// Screen rows and columns that fit on the terminal.
int VisibleRows(const PainterState& state);
int VisibleColumns(const PainterState& state);

// The bytes that bring the terminal from `state` to `request`; empty when
// nothing changed. Updates `state` to what the terminal then shows.
std::string PaintDifference(PainterState& state, const PaintRequest& request);

// Cursor position sequence in terminal coordinates.
std::string MoveSequence(int row, int column);

}  // namespace cartola
