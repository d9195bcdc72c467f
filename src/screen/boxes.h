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

// A box on the screen. Frame styles: 1 single lines, 2 double, 3 double
// sides, 4 double top and bottom, 5 no frame, 6 rules at top and bottom.
// Shadow kinds: 0 none; right and below 1 darkened, 2 black, 3 light, 4 medium
// and 5 dark shade; 6 to 9 the same as 1, 3, 4 and 5, left and below.
struct Box {
  int X1, Y1, X2, Y2;  // the corners, top left and bottom right
  int Foreground, Background;
  int FrameStyle;
  int ShadowKind;
  bool Explode;  // grows open with the animation
};

// Draws `box` and makes its inside (the whole box for frame style 5) the
// active text window, cleared.
void DrawBox(const Box& box);
// Saves screen, text window, cursor and attribute, then DrawBox.
void OpenWindow(const Box& box);
void CloseWindow();

// Writes " text " into the frame around the current text window; position 1..6.
void FrameTitle(const std::string& text, int position);
// Writes `text` centred on the cursor's row, without a line break.
void CenterLine(const std::string& text);
// Whole screen as text window, attribute back to BaseAttr.
void ResetScreenWindow();

std::string RepeatChar(int count, char ch);

}  // namespace cartola
