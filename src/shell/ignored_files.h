// The short form views one file; a script that names several learns on
// standard error which were left out.
#pragma once

#include <string>
#include <vector>

namespace cartola {

// For a view chosen from `arguments` (the arguments after the program name):
// "cartola: only B is viewed; A is ignored (use cartola i for many files)",
// naming every file that is not viewed; empty when none is left out.
std::string IgnoredFilesLine(const std::vector<std::string>& arguments);

// Writes IgnoredFilesLine, when there is one, to standard error at the end of
// the run, below the final screen.
void ReportIgnoredFiles(const std::vector<std::string>& arguments);

}  // namespace cartola
