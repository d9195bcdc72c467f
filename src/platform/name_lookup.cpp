#include "platform/name_lookup.h"

#include "platform/ascii.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace cartola {

namespace {



bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

struct DirectoryState {
  dev_t Device = 0;
  ino_t Inode = 0;
  timespec Modified = {};
};

bool ReadState(const std::string& directory, DirectoryState& state) {
  struct stat st;
  if (stat(directory.empty() ? "." : directory.c_str(), &st) != 0) return false;
  state.Device = st.st_dev;
  state.Inode = st.st_ino;
  state.Modified = st.st_mtim;
  return true;
}

bool SameState(const DirectoryState& a, const DirectoryState& b) {
  return a.Device == b.Device && a.Inode == b.Inode && SameTime(a.Modified, b.Modified);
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
constexpr time_t RacyWindowSeconds = 2;

bool Trusted(const Listing& listing, const timespec& listedAt) {
  if (ownChangeKnown && SameState(listing.State, ownChange)) return true;
  return listing.State.Modified.tv_sec + RacyWindowSeconds < listedAt.tv_sec;
}

bool ReadListing(const std::string& directory, Listing& listing) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  listing.Names.clear();
  listing.Order.clear();
  while (dirent* entry = readdir(dir)) {
    listing.Order.push_back(static_cast<uint32_t>(listing.Names.size()));
    listing.Names.append(entry->d_name);
    listing.Names.push_back('\0');
  }
  closedir(dir);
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
  timespec listedAt;
  clock_gettime(CLOCK_REALTIME, &listedAt);
  bool fresh = cached.Valid && cached.Directory == directory && SameState(cached.State, now);
  if (fresh && Trusted(cached, listedAt)) return Lookup(cached, component);
  // A listing that may miss a change of the same clock tick still serves a
  // name it holds, once the name is seen to exist; only a miss reads again.
  if (fresh) {
    std::string found = Lookup(cached, component);
    struct stat st;
    if (!found.empty() && lstat((directory + found).c_str(), &st) == 0) return found;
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
