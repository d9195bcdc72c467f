#include "platform/name_lookup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_system.h"

namespace cartola {

namespace {

struct DirectoryState {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t ModifiedSeconds = 0;
  int32_t ModifiedNanoseconds = 0;
};

bool ReadState(const std::string& directory, DirectoryState& state) {
  FileStatus status;
  if (FileSystemInUse().Stat(directory.empty() ? "." : directory, Links::Follow, status) != FileOk) return false;
  state.Device = status.Device;
  state.Inode = status.Inode;
  state.ModifiedSeconds = status.ModifiedSeconds;
  state.ModifiedNanoseconds = status.ModifiedNanoseconds;
  return true;
}

bool SameState(const DirectoryState& a, const DirectoryState& b) {
  return a.Device == b.Device && a.Inode == b.Inode && a.ModifiedSeconds == b.ModifiedSeconds &&
         a.ModifiedNanoseconds == b.ModifiedNanoseconds;
}

// Every entry as listed: its kind byte, its name as stored, a NUL byte. The
// offsets of the entries sorted by folded name and then by bytes, so that the
// first match of a folded name is the first in byte order among the names
// that fold to it; for a held listing also sorted by bytes alone.
struct Listing {
  bool Valid = false;
  std::string Directory;
  DirectoryState State;
  std::string Entries;
  std::vector<uint32_t> Folded;
  std::vector<uint32_t> ByteOrder;
};

const char* NameAt(const Listing& listing, uint32_t offset) { return listing.Entries.data() + offset + 1; }

FileKind KindAt(const Listing& listing, uint32_t offset) {
  return static_cast<FileKind>(listing.Entries[offset]);
}

int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(LowerAscii(*a));
    unsigned char y = static_cast<unsigned char>(LowerAscii(*b));
    if (x != y || x == 0) return x < y ? -1 : x > y ? 1 : 0;
  }
}

Listing cached;
// The listing held for a walk, and whether it still answers lookups.
Listing held;
bool heldAnswers = false;
// The last answer of the held listing: a loader asks about one name in a row.
struct HeldAnswer {
  std::string Path;
  std::string Stored;
  FileKind Kind = FileKind::Unknown;
};
HeldAnswer lastAnswer;
// The state of a directory right after the program's own last change to it:
// a listing taken in that state can be trusted however recent the change.
DirectoryState ownChange;
bool ownChangeKnown = false;

// Timestamps of directories are coarse (a few milliseconds, a second or more
// on some file systems), so a change made just after a listing may leave the
// time as it was. A listing is trusted only when the directory's time lies
// this far before the moment of listing, or when the program made that change.
constexpr int64_t RacyWindowSeconds = 2;

bool Trusted(const Listing& listing, int64_t listedAtSeconds) {
  if (ownChangeKnown && SameState(listing.State, ownChange)) return true;
  return listing.State.ModifiedSeconds + RacyWindowSeconds < listedAtSeconds;
}

int64_t SecondsNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool ReadListing(const std::string& directory, Listing& listing, bool byteOrder) {
  listing.Entries.clear();
  listing.Folded.clear();
  listing.ByteOrder.clear();
  const FileError error = FileSystemInUse().ListDirectory(directory, [&listing](const char* name, FileKind kind) {
    listing.Folded.push_back(static_cast<uint32_t>(listing.Entries.size()));
    listing.Entries.push_back(static_cast<char>(kind));
    listing.Entries.append(name);
    listing.Entries.push_back('\0');
  });
  if (error != FileOk) return false;
  const Listing& sorted = listing;
  if (byteOrder) {
    listing.ByteOrder = listing.Folded;
    // strcmp compares as unsigned bytes: the byte order of the names.
    std::sort(listing.ByteOrder.begin(), listing.ByteOrder.end(), [&sorted](uint32_t a, uint32_t b) {
      return std::strcmp(NameAt(sorted, a), NameAt(sorted, b)) < 0;
    });
  }
  std::sort(listing.Folded.begin(), listing.Folded.end(), [&sorted](uint32_t a, uint32_t b) {
    int folded = CompareFolded(NameAt(sorted, a), NameAt(sorted, b));
    return folded != 0 ? folded < 0 : std::strcmp(NameAt(sorted, a), NameAt(sorted, b)) < 0;
  });
  listing.Directory = directory;
  return true;
}

// The offset of the first entry that matches `component` without regard to
// case; false when none does.
bool FindFolded(const Listing& listing, const char* component, uint32_t& offset) {
  auto it = std::lower_bound(listing.Folded.begin(), listing.Folded.end(), component,
                             [&listing](uint32_t at, const char* key) {
                               return CompareFolded(NameAt(listing, at), key) < 0;
                             });
  if (it == listing.Folded.end() || CompareFolded(NameAt(listing, *it), component) != 0) return false;
  offset = *it;
  return true;
}

bool FindExact(const Listing& listing, const char* component, uint32_t& offset) {
  auto it = std::lower_bound(listing.ByteOrder.begin(), listing.ByteOrder.end(), component,
                             [&listing](uint32_t at, const char* key) {
                               return std::strcmp(NameAt(listing, at), key) < 0;
                             });
  if (it == listing.ByteOrder.end() || std::strcmp(NameAt(listing, *it), component) != 0) return false;
  offset = *it;
  return true;
}

std::string Lookup(const Listing& listing, const std::string& component) {
  uint32_t offset = 0;
  return FindFolded(listing, component.c_str(), offset) ? NameAt(listing, offset) : "";
}

bool AnswersFor(const std::string& directory) { return heldAnswers && held.Directory == directory; }

void Forget(Listing& listing) {
  Listing empty;
  std::swap(listing, empty);  // gives the memory back
}

}  // namespace

std::string FindIgnoringCase(const std::string& directory, const std::string& component) {
  if (AnswersFor(directory)) return Lookup(held, component);
  DirectoryState now;
  if (!ReadState(directory, now)) return "";
  const int64_t listedAt = SecondsNow();
  bool fresh = cached.Valid && cached.Directory == directory && SameState(cached.State, now);
  if (fresh && Trusted(cached, listedAt)) return Lookup(cached, component);
  // A listing that may miss a change of the same clock tick still serves a
  // name it holds, once the name is seen to exist; only a miss reads again.
  if (fresh) {
    std::string found = Lookup(cached, component);
    FileStatus status;
    if (!found.empty() && FileSystemInUse().Stat(directory + found, Links::DoNotFollow, status) == FileOk)
      return found;
  }

  Listing listing;
  listing.State = now;
  if (!ReadListing(directory, listing, false)) return "";
  listing.Valid = true;
  std::string found = Lookup(listing, component);
  cached = std::move(listing);
  return found;
}

void NoteDirectoryChanged(const std::string& path) {
  const std::string directory = DirectoryPart(path);
  cached.Valid = false;
  if (AnswersFor(directory)) {
    heldAnswers = false;
    lastAnswer = HeldAnswer{};
  }
  ownChangeKnown = ReadState(directory, ownChange);
}

bool HoldDirectory(const std::string& directory) {
  LetGoOfDirectory();
  if (!ReadListing(directory, held, true)) {
    LetGoOfDirectory();
    return false;
  }
  held.Valid = heldAnswers = true;
  return true;
}

void LetGoOfDirectory() {
  heldAnswers = false;
  lastAnswer = HeldAnswer{};
  Forget(held);
}

size_t HeldEntryCount() { return held.ByteOrder.size(); }

const char* HeldEntryName(size_t index) { return NameAt(held, held.ByteOrder[index]); }

FileKind HeldEntryKind(size_t index) { return KindAt(held, held.ByteOrder[index]); }

bool LookUpHeld(const std::string& path, std::string& stored, FileKind& kind) {
  if (!heldAnswers) return false;
  if (path == lastAnswer.Path) {
    stored = lastAnswer.Stored;
    kind = lastAnswer.Kind;
    return true;
  }
  const size_t start = NameStart(path);
  if (start != held.Directory.size() || path.compare(0, start, held.Directory) != 0) return false;
  const char* component = path.c_str() + start;
  if (*component == '\0' || std::strcmp(component, ".") == 0 || std::strcmp(component, "..") == 0) return false;
  uint32_t offset = 0;
  // Assigned in place, so that the kept strings keep their room.
  lastAnswer.Stored.clear();
  lastAnswer.Kind = FileKind::Unknown;
  if (FindExact(held, component, offset) || FindFolded(held, component, offset)) {
    lastAnswer.Stored.append(held.Directory).append(NameAt(held, offset));
    lastAnswer.Kind = KindAt(held, offset);
  }
  lastAnswer.Path.assign(path);
  stored = lastAnswer.Stored;
  kind = lastAnswer.Kind;
  return true;
}

}  // namespace cartola
