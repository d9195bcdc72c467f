// Framed, coloured boxes with shadows and an opening animation, on a stack of
// saved screens, plus frame captions and centred lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cartola {

constexpr int MaxSavedWindows = 20;

struct SavedWindow {
  uint8_t Left = 1, Top = 1, Right = 80, Bottom = 25;
  uint8_t Attr = 0x07;
  uint8_t CursorX = 1, CursorY = 1;
  std::unique_ptr<uint8_t[]> Screen;  // 4000-byte copy of screen memory
};

struct WindowStackState {
  uint16_t StartMode = 3;
  uint8_t BaseAttr = 0x07;
  uint8_t Count = 0;
  SavedWindow Entries[MaxSavedWindows];  // entry Count-1 is the newest
};

extern WindowStackState WindowStack;

void InitScreenKit();

// Draws a box with corners (x1, y1) and (x2, y2) and makes its inside (the
// whole box for frame style 5) the active text window, cleared.
void DrawBox(int x1, int y1, int x2, int y2, int foreground, int background,
             int frameStyle, int shadowKind, int explode);
// Saves screen, text window, cursor and attribute, then DrawBox.
void OpenWindow(int x1, int y1, int x2, int y2, int foreground, int background,
                int frameStyle, int shadowKind, int explode);
void CloseWindow();

// Writes " text " into the frame around the current text window; position 1..6.
void FrameTitle(const std::string& text, int position);
// Writes `text` centred on the cursor's row, without a line break.
void CenterLine(const std::string& text);
// Whole screen as text window, attribute back to BaseAttr.
void ResetScreenWindow();

std::string RepeatChar(int count, char ch);

}  // namespace cartola
