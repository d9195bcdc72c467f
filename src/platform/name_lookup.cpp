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

// Entries as (folded name, name as stored), sorted, so that the first match of
// a folded name is the first in byte order among the names that fold to it.
struct Listing {
  bool Valid = false;
  std::string Directory;
  DirectoryState State;
  std::string Names;            // every entry as stored, each ended by a NUL byte
  std::vector<uint32_t> Order;  // offsets, by folded name and then by bytes
};

int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(LowerAscii(*a));
    unsigned char y = static_cast<unsigned char>(LowerAscii(*b));
    if (x != y || x == 0) return x < y ? -1 : x > y ? 1 : 0;
  }
}

Listing cached;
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

bool ReadListing(const std::string& directory, Listing& listing) {
  listing.Names.clear();
  listing.Order.clear();
  const FileError error = FileSystemInUse().ListDirectory(directory, [&listing](const char* name, FileKind) {
    listing.Order.push_back(static_cast<uint32_t>(listing.Names.size()));
    listing.Names.append(name);
    listing.Names.push_back('\0');
  });
  if (error != FileOk) return false;
  const char* names = listing.Names.data();
  std::sort(listing.Order.begin(), listing.Order.end(), [names](uint32_t a, uint32_t b) {
    int folded = CompareFolded(names + a, names + b);
    return folded != 0 ? folded < 0 : std::strcmp(names + a, names + b) < 0;
  });
  listing.Directory = directory;
  return true;
}

std::string Lookup(const Listing& listing, const std::string& component) {
  const char* names = listing.Names.data();
  auto it = std::lower_bound(listing.Order.begin(), listing.Order.end(), component,
                             [names](uint32_t offset, const std::string& key) {
                               return CompareFolded(names + offset, key.c_str()) < 0;
                             });
  if (it == listing.Order.end() || CompareFolded(names + *it, component.c_str()) != 0) return "";
  return names + *it;
}

}  // namespace

std::string FindIgnoringCase(const std::string& directory, const std::string& component) {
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
  if (!ReadListing(directory, listing)) return "";
  listing.Valid = true;
  std::string found = Lookup(listing, component);
  cached = std::move(listing);
  return found;
}

void NoteDirectoryChanged(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  cached.Valid = false;
  ownChangeKnown = ReadState(directory, ownChange);
}

}  // namespace cartola
