#include "platform/directory.h"

#include "platform/file_system.h"
#include "platform/name_lookup.h"

namespace cartola {

namespace {

// A regular file, or a symbolic link that ends at one. Entries whose kind the
// directory does not tell are looked up.
bool IsPlainFile(const char* name, FileKind kind) {
  if (kind == FileKind::Regular) return true;
  if (kind != FileKind::SymbolicLink && kind != FileKind::Unknown) return false;
  FileStatus status;
  return FileSystemInUse().Stat(name, Links::Follow, status) == FileOk && status.Kind == FileKind::Regular;
}

void EndSearch(DirectorySearch& search) {
  if (search.Holding) LetGoOfDirectory();
  search.Holding = false;
}

}  // namespace

DirectorySearch::~DirectorySearch() { EndSearch(*this); }

bool FindFirstFile(DirectorySearch& search, std::string& name) {
  EndSearch(search);
  search.Next = 0;
  search.Holding = HoldDirectory("");
  search.Unreadable = !search.Holding;
  return FindNextFile(search, name);
}

bool FindNextFile(DirectorySearch& search, std::string& name) {
  for (; search.Holding && search.Next < HeldEntryCount(); ++search.Next) {
    const char* entry = HeldEntryName(search.Next);
    if (entry[0] == '.' || !IsPlainFile(entry, HeldEntryKind(search.Next))) continue;
    name = entry;
    ++search.Next;
    return true;
  }
  EndSearch(search);
  return false;
}

}  // namespace cartola
