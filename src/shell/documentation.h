#pragma once

#include <cstdint>
#include <string>

namespace cartola {

// Ends the program through a message box unless cartola.txt stands beside the
// program with exactly the size it shipped with.
void CheckDocumentation();

// Where the documentation file is looked for: beside the program itself.
std::string DocumentationPath();

// The message for the documentation file at `path` when it is missing or not
// `expectedSize` bytes long (or cannot be opened for reading); empty when it
// is in order. Leaves no file error pending.
std::string DocumentationProblem(const std::string& path, int64_t expectedSize);

}  // namespace cartola
