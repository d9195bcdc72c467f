#include "platform/directory.h"

#include <algorithm>
#include <utility>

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

// The path of `relative` below `root`, as the file system takes it.
std::string PathBelow(const std::string& root, const std::string& relative) {
  if (root.empty()) return relative;
  const char last = root.back();
  return last == '/' || last == '\\' ? root + relative : root + "/" + relative;
}

// What an entry is, the directory's word taken where it gives one; a
// symbolic link counts as the plain file it ends at, never as a folder.
FileKind KindOf(const std::string& path, FileKind listed) {
  if (listed == FileKind::Regular || listed == FileKind::Directory) return listed;
  if (listed == FileKind::Other) return listed;
  FileStatus status;
  if (listed == FileKind::Unknown && FileSystemInUse().Stat(path, Links::DoNotFollow, status) == FileOk &&
      status.Kind != FileKind::SymbolicLink)
    return status.Kind;
  if (FileSystemInUse().Stat(path, Links::Follow, status) == FileOk && status.Kind == FileKind::Regular)
    return FileKind::Regular;
  return FileKind::Other;
}

void WalkFolder(const std::string& root, const std::string& relative, FolderWalk& walk) {
  std::vector<std::pair<std::string, FileKind>> entries;
  const std::string folder = relative.empty() ? root : PathBelow(root, relative);
  const FileError listed = FileSystemInUse().ListDirectory(folder, [&](const char* name, FileKind kind) {
    if (name[0] != '.') entries.emplace_back(name, kind);
  });
  if (listed != FileOk) {
    walk.UnreadableFolders.push_back(relative.empty() ? "." : relative);
    return;
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, listedKind] : entries) {
    const std::string entry = relative.empty() ? name : relative + "/" + name;
    const FileKind kind = KindOf(PathBelow(root, entry), listedKind);
    if (kind == FileKind::Regular) walk.Files.push_back(entry);
    if (kind == FileKind::Directory) WalkFolder(root, entry, walk);
  }
}

}  // namespace

FolderWalk WalkFolders(const std::string& root) {
  FolderWalk walk;
  WalkFolder(root, "", walk);
  return walk;
}

bool IsFolder(const std::string& path) {
  FileStatus status;
  return FileSystemInUse().Stat(path, Links::Follow, status) == FileOk && status.Kind == FileKind::Directory;
}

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
