// The PC text screen and keyboard, emulated: 80 x 25 cells of screen memory,
// an active text window with a cursor, a current attribute, text output that
// wraps and scrolls inside the window, and keys delivered as the PC delivers
// them (one byte, or 00h followed by a scan code).
//
// Screen memory is ours; a backend shows it (a terminal, plain text at the
// end of the run, or nothing at all in tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cartola {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;  // 4000

// The active text window in 1-based screen coordinates.
struct TextWindow {
  int Left = 1;
  int Top = 1;
  int Right = ScreenColumns;
  int Bottom = ScreenRows;
};

// --- Start and stop -------------------------------------------------------

// Starts the console for the real program with the backend chosen for what it
// runs on (a terminal, or plain text when output goes elsewhere). Mode 3,
// attribute 07h.
void StartConsole();

// Starts the console for a tool that draws nothing (its output is its own,
// for a script): the screen is never shown, not even on a terminal, no key
// is read, and error lines always go to standard error.
void StartScreenlessConsole();

// Starts the in-memory backend for tests: blank screen in `startAttr`, the
// given video mode (3 colour, 7 monochrome), keys taken from `keys` in order.
// Once the script is used up every key read answers Esc (1Bh).
void StartMemoryConsole(const std::string& keys = "", uint16_t startMode = 3, uint8_t startAttr = 0x07);

// Appends keys to the in-memory script (tests).
void QueueKeys(const std::string& keys);

// Paints the final screen, restores the terminal. Called once at every end.
void FinishConsole();

// --- Screen memory --------------------------------------------------------

// The 4000 bytes of screen memory: cell (c, r) is at (r-1)*160 + (c-1)*2,
// character byte first, attribute second.
uint8_t* ScreenMemory();
uint8_t CellChar(int column, int row);
uint8_t CellAttr(int column, int row);
void PutCell(int column, int row, uint8_t ch, uint8_t attr);

// Video mode found at start (7 = monochrome) and the attribute under the
// cursor at start, blink bit cleared.
uint16_t StartVideoMode();
uint8_t StartAttribute();

// --- Text window, cursor, attribute ---------------------------------------

// Sets the text window and puts the cursor at its top-left cell. Invalid
// rectangles are ignored.
void SetTextWindow(int left, int top, int right, int bottom);
TextWindow CurrentTextWindow();

// Cursor relative to the text window, 1-based. A move outside is ignored.
void MoveCursor(int x, int y);
int CursorX();
int CursorY();
// The cursor's cell on the screen, 1-based.
int CursorScreenColumn();
int CursorScreenRow();

uint8_t TextAttribute();
void SetTextAttribute(uint8_t attr);
// Foreground 0-15: keeps the background, clears the blink bit.
void SetTextColor(int foreground);
// Background 0-7: keeps the foreground and blink bit.
void SetTextBackground(int background);

// --- Text output ----------------------------------------------------------
// Writing is skipped while a file error is pending; clearing is not.

// Writes bytes at the cursor in the current attribute. CR, LF, backspace (08h)
// and bell (07h) are handled; every other byte is placed as its CP437 character.
void WriteText(std::string_view text);
// WriteText, then CR LF.
void WriteLine(std::string_view text = "");
// Writes data (a title, a file name) at the cursor: every byte, control bytes
// included, is placed as its CP437 character, so no byte of it can move the
// cursor or ring the bell.
void WriteCharacters(std::string_view text);
// WriteText of `count` copies of `ch` (a frame's rule, a blank run), with no
// string made for them.
void WriteRepeated(uint8_t ch, int count);

void ClearWindow();      // blanks in the current attribute, cursor to (1, 1)
void ClearToEndOfRow();  // from the cursor to the window's right edge

// --- Keys, pauses, cursor shape -------------------------------------------

// Reads one key byte. Extended keys give 00h, then the scan code on the next
// call. Paints the screen before it waits.
uint8_t ReadKey();

// True once the keys have run out (the input ended, or a test's script is
// used up): every key read answers Esc from then on.
bool KeyInputEnded();

// Line input with echo at the cursor: printable characters (CP437 20h and up)
// are echoed and collected up to `maxLength`, Backspace removes one, Esc
// clears the line, Enter ends it. Skipped (returns "") while a file error is
// pending.
std::string ReadLine(int maxLength);

// Pauses; paints the screen first. The in-memory backend only counts.
void Pause(int milliseconds);
int PauseCount();  // pauses so far (tests)
int BellCount();   // bells rung so far (tests)

// Paints now if the last paint is more than a few tens of milliseconds old;
// for long work that changes the screen often (the list walk).
void PaintIfDue();

// Cursor shape as start and end scan lines (bit 5 of start hides it).
void SetCursorScanLines(uint8_t start, uint8_t end);
uint8_t CursorStartLine();
uint8_t CursorEndLine();

// Ctrl-C and Ctrl-Break are never taken as a request to stop.
void IgnoreBreak();

// The run ends in an error: the backend passes `line` on to standard error
// when a script may be reading it (output piped or standard error redirected).
void ReportError(const std::string& line);

// A line for standard error whatever it is, which the screen does not say:
// written when the run ends, after the final screen.
void ReportNotice(const std::string& line);

// The cell that the plain text of the screen shows as ">" (where no colour
// can show which row is chosen); 0 for none. Screen memory is not changed.
void MarkCellInText(int column, int row);

// --- Tests ------------------------------------------------------------------

// Row `row` of the screen as UTF-8 text, trailing blanks kept (80 columns).
std::string ScreenRowText(int row);
// The whole screen as the plain-text backend writes it, the marked cell
// (MarkCellInText) as ">".
std::string ScreenAsPlainText();

}  // namespace cartola
