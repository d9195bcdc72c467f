// Finding a directory entry without regard to case.
//
// The entries of the last few directories searched are kept while each
// directory is as it was listed, so that a run lists a directory once however
// many names it looks up there; the program's own changes go into the kept
// listing rather than throwing it away.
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

// Tell the lookup that the program itself has just made (a new file, or a
// file renamed to it) or removed the entry `path`. A kept listing of its
// directory takes the change; a held one answers no more lookups (its entries
// stay for the walk).
void NoteEntryMade(const std::string& path);
void NoteEntryRemoved(const std::string& path);

// Forgets every listing, kept or held, as at the start of a run: a process
// that runs the program several times over (the tests) starts each run so.
void ForgetDirectoryListings();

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
