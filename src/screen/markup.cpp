// Text with colour codes: |Xx| (bar, two letters, bar) sets the foreground.
#include "screen/markup.h"

#include "platform/console.h"

namespace cartola {

namespace {

// The foreground of a pair of code letters, or -1 when the pair names none.
int MarkupColour(char first, char second) {
  static const struct {
    const char* Letters;
    int Colour;
  } codes[] = {
      {"Rd", 12}, {"rd", 4}, {"Gn", 10}, {"gn", 2}, {"Bl", 9}, {"bl", 1}, {"Wh", 15}, {"wh", 7},
      {"Ma", 13}, {"ma", 5}, {"Br", 14}, {"br", 6}, {"Gr", 7}, {"gr", 0}, {"Cy", 11}, {"cy", 3},
  };
  for (const auto& code : codes) {
    if (code.Letters[0] == first && code.Letters[1] == second) return code.Colour;
  }
  return -1;
}

}  // namespace

void WriteMarkup(const std::string& text) {
  if (text.size() < 4) return;
  std::string pending;  // plain characters not yet written
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '|' && i + 3 < text.size() && text[i + 3] == '|') {
      WriteText(pending);
      pending.clear();
      int colour = MarkupColour(text[i + 1], text[i + 2]);
      if (colour >= 0) SetTextColor(colour);
      i += 4;
    } else {
      pending += text[i];
      ++i;
    }
  }
  WriteText(pending);
}

void WriteMarkupLn(const std::string& text) {
  WriteMarkup(text);
  WriteLine();
}

}  // namespace cartola
