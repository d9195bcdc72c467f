// The cyan panel of the file-transforming tools, with its progress bar.
#pragma once

#include <string>

namespace cartola {

// Where a tool with the panel leaves the cursor: below the panel's box.
constexpr int RowBelowProgressPanel = 21;

// `target` is a file name (UTF-8).
void ShowProgressPanel(const std::string& label, const std::string& target,
                       const std::string& action);
void FillProgressBar();

}  // namespace cartola
