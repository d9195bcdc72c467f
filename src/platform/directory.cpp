#include "platform/directory.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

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

void ReadCurrentDirectory(DirectorySearch& search) {
  search.Names.clear();
  search.Offsets.clear();
  search.Next = 0;
  FileSystemInUse().ListDirectory("", [&search](const char* name, FileKind kind) {
    if (name[0] == '.' || !IsPlainFile(name, kind)) return;
    search.Offsets.push_back(static_cast<uint32_t>(search.Names.size()));
    search.Names.append(name);
    search.Names.push_back('\0');
  });
  const char* names = search.Names.data();
  // strcmp compares as unsigned bytes: the byte order of the names.
  std::sort(search.Offsets.begin(), search.Offsets.end(),
            [names](uint32_t a, uint32_t b) { return std::strcmp(names + a, names + b) < 0; });
}

}  // namespace

bool FindFirstFile(DirectorySearch& search, std::string& name) {
  ReadCurrentDirectory(search);
  return FindNextFile(search, name);
}

bool FindNextFile(DirectorySearch& search, std::string& name) {
  if (search.Next >= search.Offsets.size()) return false;
  name = search.Names.data() + search.Offsets[search.Next++];
  return true;
}

}  // namespace cartola
