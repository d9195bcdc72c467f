// The sixteen text colours by name; backgrounds take the first eight.
#pragma once

namespace cartola {

constexpr int ColourBlack = 0;
constexpr int ColourBlue = 1;
constexpr int ColourGreen = 2;
constexpr int ColourCyan = 3;
constexpr int ColourRed = 4;
constexpr int ColourMagenta = 5;
constexpr int ColourBrown = 6;
constexpr int ColourLightGrey = 7;
constexpr int ColourDarkGrey = 8;
constexpr int ColourLightBlue = 9;
constexpr int ColourLightGreen = 10;
constexpr int ColourLightCyan = 11;
constexpr int ColourLightRed = 12;
constexpr int ColourLightMagenta = 13;
constexpr int ColourYellow = 14;
constexpr int ColourWhite = 15;

}  // namespace cartola
