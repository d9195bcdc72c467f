#pragma once

#include <cstdint>
#include <string>

namespace cartola {

// Ends the program through a message box unless cartola.txt stands beside the
// program, or in ../share/doc/cartola/ from the program's directory, with
// exactly the size it shipped with.
void CheckDocumentation();

// The documentation file for a program in `programDir` (ending in a
// separator): the one beside the program when it exists, else the installed
// one when that exists, else the one beside the program (reported missing).
std::string FindDocumentation(const std::string& programDir);

// The documentation file of the running program.
std::string DocumentationPath();

// The message for the documentation file at `path` when it is missing or not
// `expectedSize` bytes long (or cannot be opened for reading); empty when it
// is in order. Leaves no file error pending.
std::string DocumentationProblem(const std::string& path, int64_t expectedSize);

}  // namespace cartola
