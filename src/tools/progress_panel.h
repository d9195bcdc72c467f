// The cyan panel of the file-transforming tools, with its progress bar.
#pragma once

#include <string>

namespace cartola {

// `target` is a file name (UTF-8).
void ShowProgressPanel(const std::string& label, const std::string& target,
                       const std::string& action);
void FillProgressBar();

}  // namespace cartola
