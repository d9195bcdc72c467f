#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cartola {

// Ends the program through a message box unless cartola.txt stands in one of
// DocumentationPlaces of the program's directory with exactly the size it
// shipped with. When it is missing, standard error names the places looked in.
void CheckDocumentation();

// Where the documentation file of a program in `programDir` (ending in a
// separator) is looked for, in order: beside the program, then
// ../share/cartola/, then ../share/doc/cartola/.
std::vector<std::string> DocumentationPlaces(const std::string& programDir);

// The first of DocumentationPlaces that exists, else the one beside the
// program (reported missing).
std::string FindDocumentation(const std::string& programDir);

// "cartola: looked for the manual at" and every one of DocumentationPlaces.
std::string PlacesLookedInLine(const std::string& programDir);

// The documentation file of the running program.
std::string DocumentationPath();

// The message for the documentation file at `path` when it is missing or not
// `expectedSize` bytes long (or cannot be opened for reading); empty when it
// is in order. Leaves no file error pending.
std::string DocumentationProblem(const std::string& path, int64_t expectedSize);

}  // namespace cartola
