// Finding a directory entry without regard to case.
//
// The entries of the last directory searched are kept, folded and sorted, for
// as long as the directory is unchanged, so a walk over a large directory of
// upper-case names (the usual case for old collections) does not read the
// directory once for every name it looks up.
#pragma once

#include <string>

namespace cartola {

// The entry of `directory` ("" for the current one) that matches `component`
// without regard to case (A-Z against a-z), first in byte order; "" when none.
std::string FindIgnoringCase(const std::string& directory, const std::string& component);

// Tells the lookup that the program itself has just added or removed an entry
// of the directory holding `path`.
void NoteDirectoryChanged(const std::string& path);

}  // namespace cartola
