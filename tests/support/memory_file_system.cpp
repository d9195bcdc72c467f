/*
 * Keeps a directory tree in memory and answers the file calls from it with the errors a POSIX disk
 * would give. A path goes through Find, which returns the directory, the name and the node there.
 * Creating, erasing and renaming then edit that directory's entries, while reads and writes reach
 * the node through the handle table. Nodes are shared by names and handles, so data lives until
 * the last of them is gone. The constructor installs the object and the destructor puts the former
 * file system back.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace cartola {

// A file or a directory. Hard links share one node; an open handle keeps an
// erased file alive, as on POSIX systems.
struct MemoryFileSystem::Node {
  FileKind Kind = FileKind::Regular;
  uint64_t Inode = 0;
  std::string Bytes;  // the data held; Size may run past it, the rest reads as zeros
  int64_t Size = 0;
  bool Readable = true;
  bool Writable = true;
  int64_t Modified = 0;                        // nanoseconds since 1970
  // The transparent comparison lets Find look up a string_view without building a string. The map
  // order also makes listings come out sorted by name.
  std::map<std::string, NodePointer, std::less<>> Entries;  // a directory's, by name
};

namespace {

// What Current returns. Each file system keeps the former value and restores it when it goes.
MemoryFileSystem* LatestMade = nullptr;
// Shared by every memory file system of the process, so no node is taken for
// one of an earlier file system (a cache that knows a directory by its
// identity and time must see a new one).
uint64_t NextInode = 1;
// The last time given to any node. Being shared by the process, it keeps times rising from one
// file system to the next as well.
int64_t LastModified = 0;

// Every node reports this one device, so the inode alone tells two nodes apart.
constexpr uint64_t MemoryDevice = 0x6D656D;
constexpr size_t LongestName = 255;       // as NAME_MAX
constexpr size_t MostOpenHandles = 1024;  // as a usual descriptor limit
constexpr int64_t NanosecondsPerSecond = 1000000000;

// Splits at slashes and drops empty parts: "/a//b/" gives "a" and "b". "." and ".." are kept as
// parts.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Tells whether the target is this directory or lies anywhere below it. Rename uses it to keep the
// tree free of loops.
bool Holds(const MemoryFileSystem::Node& directory, const MemoryFileSystem::Node* target) {
  if (&directory == target) return true;
  for (const auto& entry : directory.Entries) {
    if (entry.second->Kind == FileKind::Directory && Holds(*entry.second, target)) return true;
  }
  return false;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : Replaced(InstallFileSystem(this)), OuterCurrent(LatestMade) {
  Root = NewNode(FileKind::Directory);
  LatestMade = this;
}

// File systems that overlap have to be destroyed in the reverse order of their making, as each
// puts back what it found.
MemoryFileSystem::~MemoryFileSystem() {
  LatestMade = OuterCurrent;
  InstallFileSystem(Replaced);
}

MemoryFileSystem* MemoryFileSystem::Current() { return LatestMade; }

MemoryFileSystem::NodePointer MemoryFileSystem::NewNode(FileKind kind) {
  auto node = std::make_shared<Node>();
  node->Kind = kind;
  node->Inode = NextInode++;
  Touch(*node);
  return node;
}

// The time now, as a disk keeps it, but never the same twice, so every
// change shows in the time.
void MemoryFileSystem::Touch(Node& node) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // When the clock has not moved on, or has gone back, the time still grows by one: a last time of
  // 100 and a clock at 100 give 101.
  LastModified = std::max(LastModified + 1, std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  node.Modified = LastModified;
}

// Walks `path` from the root. A missing or non-directory component on the
// way fails the walk; the last one may be missing. "." and ".." as the last
// component, or no component ("/"), name a directory that has no place to
// create, erase or rename in (place.Directory stays null).
FileError MemoryFileSystem::Find(const std::string& path, Place& place) const {
  place = Place{};
  if (path.empty()) return FileNotFound;
  // The directories walked through (for ".."), kept from call to call: a
  // walk takes no allocation once the deepest path has been walked.
  thread_local std::vector<NodePointer> way;
  // The walk starts at the root for relative paths too, as there is no working directory.
  way.assign(1, Root);
  const std::string_view all(path);
  size_t start = all.find_first_not_of('/');
  FileError error = FileOk;
  while (start != std::string_view::npos) {
    // With no further slash find gives npos, which min turns into the end of the path.
    const size_t end = std::min(all.find('/', start), all.size());
    const std::string_view part = all.substr(start, end - start);
    start = all.find_first_not_of('/', end);
    // Known only after the following slashes are skipped, so in "a/b/" the last component is "b".
    const bool last = start == std::string_view::npos;
    if (part.size() > LongestName) {
      error = BadName;
      break;
    }
    Node& here = *way.back();
    // An entry is stepped onto without a look at its kind, so a file in the middle of a path is
    // caught here, one component later: "f.txt/x" fails at "x".
    if (here.Kind != FileKind::Directory) {
      error = NotADirectory;
      break;
    }
    if (part == ".") continue;
    if (part == "..") {
      // At the root ".." stays at the root, as POSIX has it.
      if (way.size() > 1) way.pop_back();
      continue;
    }
    const auto found = here.Entries.find(part);
    const NodePointer entry = found == here.Entries.end() ? nullptr : found->second;
    // A missing last entry is no error here: CreateNew, Rename and WriteFile need the directory
    // and the name to put one there. Directory is a plain pointer and holds only while that
    // directory is in the tree.
    if (last) {
      place.Directory = &here;
      place.Name = std::string(part);
      place.Entry = entry;
    } else if (!entry) {
      error = FileNotFound;
      break;
    } else {
      way.push_back(entry);
    }
  }
  // Reached by "/", "." or "..", where the walk itself ends on the node asked for: "/a/.." gives
  // the root.
  if (error == FileOk && !place.Directory) place.Entry = way.back();
  way.clear();  // no node stays held
  if (error != FileOk) {
    place = Place{};
    return error;
  }
  const bool endsInSlash = path.back() == '/';
  // A trailing slash demands a directory: "f.txt/" fails when f.txt is a file.
  if (endsInSlash && place.Entry && place.Entry->Kind != FileKind::Directory) return NotADirectory;
  if (endsInSlash && !place.Entry) place.Directory = nullptr;  // no file is made by such a name
  return FileOk;
}

// Find for callers that need something to be there: a missing last component becomes FileNotFound.
// The node is set only on success.
FileError MemoryFileSystem::FindExisting(const std::string& path, NodePointer& node) const {
  Place place;
  if (FileError error = Find(path, place)) return error;
  if (!place.Entry) return FileNotFound;
  node = place.Entry;
  return FileOk;
}

FileError MemoryFileSystem::Opened(FileHandle handle, OpenFile*& file) {
  const auto found = Handles.find(handle.Value);
  if (found == Handles.end()) return InvalidHandle;
  file = &found->second;
  return FileOk;
}

FileHandle MemoryFileSystem::Hand(const NodePointer& node, bool writes) {
  FileHandle handle;
  // Numbers only go up, even across Clear, so a handle used after its close gives InvalidHandle
  // and does not reach a file opened later.
  handle.Value = NextHandle++;
  Handles[handle.Value] = OpenFile{node, writes};
  return handle;
}

FileStatus MemoryFileSystem::StatusOf(const Node& node) const {
  FileStatus status;
  status.Kind = node.Kind;
  status.Writable = node.Writable;
  status.Device = MemoryDevice;
  status.Inode = node.Inode;
  status.Size = node.Kind == FileKind::Regular ? node.Size : 0;
  // Splits the one nanosecond count into the two fields: 1500000000 becomes 1 second and 500000000
  // nanoseconds.
  status.ModifiedSeconds = node.Modified / NanosecondsPerSecond;
  status.ModifiedNanoseconds = static_cast<int32_t>(node.Modified % NanosecondsPerSecond);
  return status;
}

int64_t MemoryFileSystem::ReadAt(const Node& node, char* to, int64_t count, int64_t offset) const {
  // Cut to the file's size first, then to the bytes held. With a size of 10, 4 bytes held, an
  // offset of 2 and a count of 20, moved is 8 and held is 2, so 6 zeros follow. An offset at or
  // past the end moves nothing.
  const int64_t moved = std::max<int64_t>(0, std::min(count, node.Size - offset));
  const int64_t held = std::max<int64_t>(0, std::min(moved, static_cast<int64_t>(node.Bytes.size()) - offset));
  if (held > 0) std::memcpy(to, node.Bytes.data() + offset, static_cast<size_t>(held));
  std::memset(to + held, 0, static_cast<size_t>(moved - held));
  return moved;
}

void MemoryFileSystem::WriteAt(Node& node, const char* from, int64_t count, int64_t offset) {
  const size_t end = static_cast<size_t>(offset + count);
  // Growing fills any gap before the offset with zeros: with 4 bytes held, writing 3 at offset 6
  // makes 9, and bytes 4 and 5 are zero. Callers have already turned away negative offsets and
  // empty counts.
  if (node.Bytes.size() < end) node.Bytes.resize(end, '\0');
  std::memcpy(&node.Bytes[static_cast<size_t>(offset)], from, static_cast<size_t>(count));
  node.Size = std::max<int64_t>(node.Size, offset + count);
  Touch(node);
}

FileError MemoryFileSystem::Open(const std::string& path, FileAccess access, FileHandle& handle, FileStatus& status) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  NodePointer node;
  if (FileError error = FindExisting(path, node)) return error;
  const bool writes = access == FileAccess::ReadWrite;
  // Only opening for writing is refused. A directory opened for reading gets a handle, and Read
  // then reports IsADirectory.
  if (writes && node->Kind == FileKind::Directory) return IsADirectory;
  // Opening for writing needs both permissions, since such a handle can read as well.
  if (!node->Readable || (writes && !node->Writable)) return AccessDenied;
  if (Handles.size() >= MostOpenHandles) return TooManyOpenFiles;
  handle = Hand(node, writes);
  status = StatusOf(*node);
  return FileOk;
}

FileError MemoryFileSystem::CreateNew(const std::string& path, FileHandle& handle, FileStatus& status) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  Place place;
  if (FileError error = Find(path, place)) return error;
  if (place.Entry) return AlreadyExists;
  // Left for a missing name with a trailing slash, where Find clears the directory. "/", "." and
  // ".." have an entry and were answered with AlreadyExists.
  if (!place.Directory) return IsADirectory;
  // Adding a name changes the directory, so its permission is the one that counts.
  if (!place.Directory->Writable) return AccessDenied;
  if (Handles.size() >= MostOpenHandles) return TooManyOpenFiles;
  const NodePointer node = NewNode(FileKind::Regular);
  place.Directory->Entries[place.Name] = node;
  Touch(*place.Directory);
  handle = Hand(node, true);
  status = StatusOf(*node);
  return FileOk;
}

FileError MemoryFileSystem::Read(FileHandle handle, void* buffer, int64_t count, int64_t offset, int64_t& moved) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  moved = 0;
  OpenFile* file = nullptr;
  if (FileError error = Opened(handle, file)) return error;
  if (offset < 0) return InvalidArgument;
  // A count of 0 succeeds even on a directory, but a bad handle or a negative offset is still
  // reported first.
  if (count <= 0) return FileOk;
  if (file->File->Kind == FileKind::Directory) return IsADirectory;
  moved = ReadAt(*file->File, static_cast<char*>(buffer), count, offset);
  return FileOk;
}

FileError MemoryFileSystem::Write(FileHandle handle, const void* buffer, int64_t count, int64_t offset,
                                  int64_t& moved) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  moved = 0;
  OpenFile* file = nullptr;
  if (FileError error = Opened(handle, file)) return error;
  if (offset < 0) return InvalidArgument;
  if (count <= 0) return FileOk;
  // The right to write was settled when the file was opened, so making the file read-only later
  // does not stop this handle.
  if (!file->Writes) return InvalidHandle;
  WriteAt(*file->File, static_cast<const char*>(buffer), count, offset);
  moved = count;
  return FileOk;
}

// As copy_file_range: nothing is checked for a count of 0, and a copy
// within one file is left to the caller's buffer.
FileError MemoryFileSystem::CopyRange(FileHandle from, int64_t fromOffset, FileHandle to, int64_t toOffset,
                                      int64_t count, int64_t& moved) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  moved = 0;
  if (fromOffset < 0 || toOffset < 0 || count < 0) return InvalidArgument;
  if (count == 0) return FileOk;
  OpenFile* source = nullptr;
  OpenFile* target = nullptr;
  if (FileError error = Opened(from, source)) return error;
  if (FileError error = Opened(to, target)) return error;
  if (!target->Writes) return InvalidHandle;
  if (source->File->Kind == FileKind::Directory) return IsADirectory;
  // Nodes are compared, not handles or paths, so two hard links to one file count as the same
  // file.
  if (source->File == target->File) return NotSupported;
  // Cut at the end of the source: with a size of 10 and an offset of 8, a count of 5 copies 2.
  // Past the end nothing is copied and the target keeps its time.
  const int64_t length = std::max<int64_t>(0, std::min(count, source->File->Size - fromOffset));
  if (length == 0) return FileOk;
  // Straight from the source's bytes (another node); past the held ones it reads as zeros.
  Node& into = *target->File;
  const size_t end = static_cast<size_t>(toOffset + length);
  // Room is made before the copy because ReadAt writes straight into the target's string.
  if (into.Bytes.size() < end) into.Bytes.resize(end, '\0');
  ReadAt(*source->File, &into.Bytes[static_cast<size_t>(toOffset)], length, fromOffset);
  into.Size = std::max<int64_t>(into.Size, toOffset + length);
  Touch(into);
  moved = length;
  return FileOk;
}

FileError MemoryFileSystem::StatHandle(FileHandle handle, FileStatus& status) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  OpenFile* file = nullptr;
  if (FileError error = Opened(handle, file)) return error;
  status = StatusOf(*file->File);
  return FileOk;
}

// Its permissions are all a node has of a mode; one user owns every file.
FileError MemoryFileSystem::CopyOwnerAndMode(FileHandle from, FileHandle to) {
  OpenFile* source = nullptr;
  OpenFile* target = nullptr;
  if (FileError error = Opened(from, source)) return error;
  if (FileError error = Opened(to, target)) return error;
  target->File->Readable = source->File->Readable;
  target->File->Writable = source->File->Writable;
  return FileOk;
}

// As ftruncate: a handle that does not write is an invalid argument.
FileError MemoryFileSystem::Truncate(FileHandle handle, int64_t length) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  OpenFile* file = nullptr;
  if (length < 0) return InvalidArgument;
  if (FileError error = Opened(handle, file)) return error;
  if (!file->Writes) return InvalidArgument;
  Node& node = *file->File;
  // Bytes past the new end are dropped so that growing again shows zeros: 8 bytes cut to 3 and set
  // back to 8 read as 3 bytes and 5 zeros. Growing only raises Size, so a huge sparse file takes
  // no memory.
  if (static_cast<int64_t>(node.Bytes.size()) > length) node.Bytes.resize(static_cast<size_t>(length));
  node.Size = length;
  Touch(node);
  return FileOk;
}

FileError MemoryFileSystem::Close(FileHandle handle) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  // Drops the handle's share of the node; for an erased file the last close frees the data.
  return Handles.erase(handle.Value) == 1 ? FileOk : InvalidHandle;
}

// Memory is as durable as it gets.
FileError MemoryFileSystem::Sync(FileHandle handle) {
  OpenFile* file = nullptr;
  return Opened(handle, file);
}

FileError MemoryFileSystem::SyncDirectory(const std::string& path) {
  std::string directory = path;
  while (!directory.empty() && directory.back() == '/') directory.pop_back();
  // Nothing left means the root, which exists at all times. FindExisting would turn the empty path
  // down.
  if (directory.empty()) return FileOk;
  NodePointer node;
  if (FileError error = FindExisting(directory, node)) return error;
  return node->Kind == FileKind::Directory ? FileOk : NotADirectory;
}

// One process: a lock is a file made when missing, held by the handle.
FileError MemoryFileSystem::Lock(const std::string& path, FileHandle& handle) {
  FileStatus status;
  FileError error = CreateNew(path, handle, status);
  if (error == AlreadyExists) error = Open(path, FileAccess::ReadWrite, handle, status);
  return error;
}

FileError MemoryFileSystem::Unlock(const std::string& path, FileHandle handle) {
  // The name can go first because the handle keeps the node alive. The handle is closed even when
  // the erase fails, and the erase's error is what the caller gets.
  const FileError error = Erase(path);
  Close(handle);
  return error;
}

// The choice about links is ignored, since nodes are only made as files and directories and no
// symbolic link can be met.
FileError MemoryFileSystem::Stat(const std::string& path, Links, FileStatus& status) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  NodePointer node;
  if (FileError error = FindExisting(path, node)) return error;
  status = StatusOf(*node);
  return FileOk;
}

FileError MemoryFileSystem::CheckReadable(const std::string& path) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  NodePointer node;
  if (FileError error = FindExisting(path, node)) return error;
  if (node->Kind == FileKind::Directory) return IsADirectory;
  return node->Readable ? FileOk : AccessDenied;
}

FileError MemoryFileSystem::Erase(const std::string& path) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  Place place;
  if (FileError error = Find(path, place)) return error;
  if (!place.Entry) return FileNotFound;
  if (place.Entry->Kind == FileKind::Directory) return IsADirectory;
  // Directory cannot be null here: only paths that name a directory lack one, and those returned
  // above. It is the directory's permission that counts, so a read-only file can be erased.
  if (!place.Directory->Writable) return AccessDenied;
  // Removes one name. Other hard links and open handles still reach the data.
  place.Directory->Entries.erase(place.Name);
  Touch(*place.Directory);
  return FileOk;
}

// As rename: an entry at `to` is replaced; a file does not replace a
// directory nor a directory a file, a directory only an empty one, and no
// directory goes into itself.
FileError MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::recursive_mutex> guard(Guard);
  Place source, target;
  if (FileError error = Find(from, source)) return error;
  if (!source.Entry) return FileNotFound;
  if (FileError error = Find(to, target)) return error;
  // Turns away "/", "." and ".." at either end, and a missing target written with a trailing
  // slash.
  if (!source.Directory || !target.Directory) return InvalidArgument;
  if (!source.Directory->Writable || !target.Directory->Writable) return AccessDenied;
  // Two names of one file, or the same path twice: nothing changes and both names stay, as POSIX
  // rename does.
  if (source.Entry == target.Entry) return FileOk;
  const bool movesDirectory = source.Entry->Kind == FileKind::Directory;
  if (target.Entry) {
    const bool replacesDirectory = target.Entry->Kind == FileKind::Directory;
    if (replacesDirectory && !movesDirectory) return IsADirectory;
    if (movesDirectory && !replacesDirectory) return NotADirectory;
    if (replacesDirectory && !target.Entry->Entries.empty()) return OtherError;
  }
  // Moving "a" to "a/b/c" would cut the branch off from the root and leave it holding itself, so
  // its nodes would never be freed.
  if (movesDirectory && Holds(*source.Entry, target.Directory)) return InvalidArgument;
  const NodePointer moving = source.Entry;
  source.Directory->Entries.erase(source.Name);
  target.Directory->Entries[target.Name] = moving;
  Touch(*source.Directory);
  Touch(*target.Directory);
  return FileOk;
}

// The entries are taken first, so a visitor may change the directory.
FileError MemoryFileSystem::ListDirectory(const std::string& path, const DirectoryVisitor& visit) {
  // Held while the visitor runs. The mutex is recursive, so a visitor can call back into this file
  // system from the same thread.
  std::lock_guard<std::recursive_mutex> guard(Guard);
  NodePointer node;
  if (FileError error = FindExisting(path.empty() ? "." : path, node)) return error;
  if (node->Kind != FileKind::Directory) return NotADirectory;
  if (!node->Readable) return AccessDenied;
  // The two dot entries come first, as a directory read on POSIX also reports them; a visitor has
  // to expect them.
  std::vector<std::pair<std::string, FileKind>> entries{{".", FileKind::Directory}, {"..", FileKind::Directory}};
  for (const auto& [name, entry] : node->Entries) entries.emplace_back(name, entry->Kind);
  for (const auto& [name, kind] : entries) visit(name.c_str(), kind);
  return FileOk;
}

// The memory holds no program, so it cannot tell where the running one is.
std::string MemoryFileSystem::ProgramPath(const std::string& argumentZero) { return argumentZero; }

// Names are matched byte for byte, so a path that is found is already spelled as stored.
std::string MemoryFileSystem::StoredName(const std::string& path) { return path; }

// Sets up a file for a test without looking at permissions. A missing file is made, a missing
// parent directory is not. An existing node is kept, so its hard links and open handles see the
// new bytes.
bool MemoryFileSystem::WriteFile(const std::string& path, std::string bytes) {
  Place place;
  if (Find(path, place) != FileOk) return false;
  if (!place.Entry) {
    if (!place.Directory) return false;
    place.Entry = NewNode(FileKind::Regular);
    place.Directory->Entries[place.Name] = place.Entry;
    Touch(*place.Directory);
  }
  if (place.Entry->Kind != FileKind::Regular) return false;
  // Has to come before the move, which takes the contents out of the argument.
  place.Entry->Size = static_cast<int64_t>(bytes.size());
  place.Entry->Bytes = std::move(bytes);
  Touch(*place.Entry);
  return true;
}

bool MemoryFileSystem::ReadFile(const std::string& path, std::string& bytes) const {
  NodePointer node;
  if (FindExisting(path, node) != FileOk || node->Kind != FileKind::Regular) return false;
  bytes = node->Bytes;
  // Fills in the zeros that Size promises beyond the bytes held.
  bytes.resize(static_cast<size_t>(node->Size), '\0');
  return true;
}

bool MemoryFileSystem::FileHolds(const std::string& path, const std::string& bytes) const {
  NodePointer node;
  if (FindExisting(path, node) != FileOk || node->Kind != FileKind::Regular) return false;
  if (node->Size != static_cast<int64_t>(bytes.size())) return false;
  // Compares the held part directly and asks the rest to be zeros, so no padded copy is built. A
  // file holding "AB" with a size of 4 matches "AB" followed by two zero bytes.
  const size_t held = std::min(node->Bytes.size(), bytes.size());
  return bytes.compare(0, held, node->Bytes, 0, held) == 0 &&
         std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(held), bytes.end(), [](char ch) { return ch == 0; });
}

bool MemoryFileSystem::Exists(const std::string& path) const {
  NodePointer node;
  return FindExisting(path, node) == FileOk;
}

// Makes each missing level in turn and accepts those that are already there. When a file stands in
// the way the result is false, and the levels made before it stay.
bool MemoryFileSystem::MakeDirectory(const std::string& path) {
  std::string reached;
  for (const std::string& part : Components(path)) {
    reached += part;
    Place place;
    if (Find(reached, place) != FileOk) return false;
    if (!place.Entry && place.Directory) {
      place.Directory->Entries[place.Name] = NewNode(FileKind::Directory);
      Touch(*place.Directory);
    } else if (!place.Entry || place.Entry->Kind != FileKind::Directory) {
      return false;
    }
    // Added only after the lookup: with a slash at its end, a missing name would come back from
    // Find with no directory to create it in.
    reached += '/';
  }
  return true;
}

bool MemoryFileSystem::SetWritable(const std::string& path, bool writable) {
  NodePointer node;
  if (FindExisting(path, node) != FileOk) return false;
  // The modification time is left alone, and handles already open for writing keep that right.
  node->Writable = writable;
  return true;
}

bool MemoryFileSystem::SetReadable(const std::string& path, bool readable) {
  NodePointer node;
  if (FindExisting(path, node) != FileOk) return false;
  node->Readable = readable;
  return true;
}

// Does by path what Truncate does by handle, without asking for write permission.
bool MemoryFileSystem::Resize(const std::string& path, int64_t size) {
  NodePointer node;
  if (size < 0 || FindExisting(path, node) != FileOk || node->Kind != FileKind::Regular) return false;
  if (static_cast<int64_t>(node->Bytes.size()) > size) node->Bytes.resize(static_cast<size_t>(size));
  node->Size = size;
  Touch(*node);
  return true;
}

bool MemoryFileSystem::Link(const std::string& existing, const std::string& name) {
  NodePointer node;
  Place place;
  // Directories cannot be linked, so each of them has a single parent and the walks down the tree
  // come to an end.
  if (FindExisting(existing, node) != FileOk || node->Kind != FileKind::Regular) return false;
  if (Find(name, place) != FileOk || place.Entry || !place.Directory) return false;
  place.Directory->Entries[place.Name] = node;
  Touch(*place.Directory);
  return true;
}

namespace {

// A file over 64 MB (a sparse one, made by Resize) is told by its size and
// time, not by its bytes.
std::string Describe(const MemoryFileSystem::Node& node) {
  const std::string mode = std::string(node.Readable ? "r" : "-") + (node.Writable ? "w" : "-");
  if (node.Kind == FileKind::Directory) return "dir " + mode;
  if (node.Size > (int64_t{64} << 20))
    return "file " + mode + " size " + std::to_string(node.Size) + " inode " + std::to_string(node.Inode) + " time " +
           std::to_string(node.Modified);
  std::string bytes = node.Bytes;
  // Zeros are filled in so that two files reading the same are described the same, whether their
  // zeros are held or only implied by Size.
  bytes.resize(static_cast<size_t>(node.Size), '\0');
  return "file " + mode + " " + bytes;
}

// Enters each directory and then its contents, under paths relative to the starting point, such as
// "sub" and "sub/f.txt".
void Describe(const MemoryFileSystem::Node& directory, const std::string& prefix,
              std::map<std::string, std::string>& into) {
  for (const auto& [name, entry] : directory.Entries) {
    into[prefix + name] = Describe(*entry);
    if (entry->Kind == FileKind::Directory) Describe(*entry, prefix + name + "/", into);
  }
}

}  // namespace

std::map<std::string, std::string> MemoryFileSystem::Snapshot(const std::string& directory) const {
  std::map<std::string, std::string> entries;
  NodePointer node;
  // A missing path or a plain file gives an empty map. An empty argument stands for the root.
  if (FindExisting(directory.empty() ? "." : directory, node) == FileOk && node->Kind == FileKind::Directory)
    Describe(*node, "", entries);
  return entries;
}

// Drops every handle and the whole tree. The new root gets a new inode, so it cannot be taken for
// the old one.
void MemoryFileSystem::Clear() {
  Handles.clear();
  Root = NewNode(FileKind::Directory);
}

// Handles given out and not yet closed, which lets a test see whether a run left one open.
int MemoryFileSystem::OpenHandleCount() const { return static_cast<int>(Handles.size()); }

}  // namespace cartola
