// The screen parts the tools share: the cyan panel of the file-transforming
// tools, with its progress bar, and how every tool ends once its work is on
// the screen.
#pragma once

#include <string>

#include "platform/stop.h"

namespace cartola {

// Where a tool with the panel leaves the cursor: below the panel's box.
constexpr int RowBelowProgressPanel = 21;

// `target` is a file name (UTF-8).
void ShowProgressPanel(const std::string& label, const std::string& target, const std::string& action);
void FillProgressBar();

// Whole screen as the text window, light grey on black, the cursor to column 1
// of `cursorRow`, and the program stops with `exitCode`.
[[noreturn]] void EndTool(int cursorRow, int exitCode = ExitDone);

}  // namespace cartola
