// Helpers for the suites of the tools that turn one image into new files:
// running a tool to its end, slicing files, and reading the progress panel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace cartola {

struct ToolEnd {
  bool Stopped = false;  // ended through a program stop
  int ExitCode = -1;
};

// Runs `tool` in-process with the command line `arguments` and the key script.
ToolEnd RunToolToEnd(const std::vector<std::string>& arguments, const std::string& keys,
                     const std::function<void()>& tool);

Bytes Slice(const Bytes& bytes, size_t from, size_t length);

// Names in the current directory, sorted.
std::vector<std::string> DirectoryEntries();

bool ScreenShows(const std::string& text);

// The cyan panel at columns 3-78, rows 15-19: label and target on its first
// row, the action on its third, the bar on its fourth filled over all 60 blocks.
void ExpectFullPanel(const std::string& labelAndTarget, const std::string& action);

// The ending of the tools: whole screen active, light grey, cursor at (1, 21).
void ExpectEndingOnRow21();

}  // namespace cartola
