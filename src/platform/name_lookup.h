// Finding a directory entry without regard to case.
//
// The entries of the last directory searched are kept, folded and sorted, for
// as long as the directory is unchanged, so a walk over a large directory of
// upper-case names (the usual case for old collections) does not read the
// directory once for every name it looks up.
//
// A directory can also be held for a walk over it: listed once, with each
// entry's kind as the directory tells it, its entries given in byte order,
// and every lookup of a name in it answered from that listing, without a
// call to the system, until it is let go.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace cartola {

// The entry of `directory` ("" for the current one) that matches `component`
// without regard to case (A-Z against a-z), first in byte order; "" when none.
std::string FindIgnoringCase(const std::string& directory, const std::string& component);

// Tells the lookup that the program itself has just added or removed an entry
// of the directory holding `path`. A held listing of it answers no more
// lookups (its entries stay for the walk).
void NoteDirectoryChanged(const std::string& path);

// Lists `directory` ("" for the current one, else ending in "/") and holds
// the listing, in place of one held before; false when it cannot be read.
bool HoldDirectory(const std::string& directory);
void LetGoOfDirectory();
// The held entries ("." and ".." possibly among them) in byte order.
size_t HeldEntryCount();
const char* HeldEntryName(size_t index);
FileKind HeldEntryKind(size_t index);

// What the held listing tells of `path`: false when it cannot tell (the
// directory of `path` is not held). Else `stored` is the path of the entry
// that `path` names, the exact name first, then the first match without
// regard to case in byte order ("" when there is none), and `kind` is that
// entry's kind as listed.
bool LookUpHeld(const std::string& path, std::string& stored, FileKind& kind);

}  // namespace cartola
