#include "platform/name_lookup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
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

// Every entry as listed: its kind byte, its name as stored, a NUL byte. A
// held listing also has the offsets of its entries sorted by folded name and
// then by bytes (so that the first match of a folded name is the first in
// byte order among the names that fold to it), and sorted by bytes alone. A
// kept listing answers only a few lookups, so it is searched as it stands.
struct Listing {
  std::string Directory;
  DirectoryState State;
  int64_t ListedAt = 0;  // seconds since 1970, when it was read
  std::string Entries;
  std::vector<uint32_t> Folded;
  std::vector<uint32_t> ByteOrder;
};

const char* NameAt(const Listing& listing, uint32_t offset) { return listing.Entries.data() + offset + 1; }

FileKind KindAt(const Listing& listing, uint32_t offset) { return static_cast<FileKind>(listing.Entries[offset]); }

int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(LowerAscii(*a));
    unsigned char y = static_cast<unsigned char>(LowerAscii(*b));
    if (x != y || x == 0) return x < y ? -1 : x > y ? 1 : 0;
  }
}

// The listings kept of the last few directories looked into, and the one
// held for a walk with whether it still answers lookups.
constexpr size_t KeptListings = 4;
std::vector<Listing> kept;
Listing held;
// Atomic, so that a lookup while nothing is held (every open of a report's
// walk, on several threads) need not take the lock below.
std::atomic<bool> heldAnswers{false};
// The last answer of the held listing: a loader asks about one name in a row.
struct HeldAnswer {
  std::string Path;
  std::string Stored;
  FileKind Kind = FileKind::Unknown;
};
HeldAnswer lastAnswer;
// Images may be loaded on several threads at once (a set's loader looks up
// its companions), so every public call below reads and changes the
// listings under this one lock.
std::mutex listingsLock;

// Timestamps of directories are coarse (a few milliseconds, a second or more
// on some file systems), so another program's change made just after a
// listing may leave the directory's time as it was. A listing of a directory
// whose time lay this far before the listing sees any later change in that
// time; a listing of a directory changed more recently answers only for this
// long after it was taken, the while of one run's lookups.
constexpr int64_t RacyWindowSeconds = 2;

bool Settled(const Listing& listing) { return listing.State.ModifiedSeconds + RacyWindowSeconds < listing.ListedAt; }

bool Answers(const Listing& listing, const DirectoryState& now, int64_t nowSeconds) {
  return SameState(listing.State, now) && (Settled(listing) || nowSeconds <= listing.ListedAt + RacyWindowSeconds);
}

int64_t SecondsNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// An entry to sort: the first 8 bytes of its name (folded or as stored,
// zeros past its end) as one number in their order, so that most
// comparisons are one of numbers, and its offset.
struct SortKey {
  uint64_t Prefix;
  uint32_t Offset;
};

template <class Fold>
uint64_t PrefixOf(const char* name, const Fold& fold) {
  uint64_t prefix = 0;
  int i = 0;
  for (; i < 8 && name[i] != '\0'; ++i) prefix = (prefix << 8) | static_cast<unsigned char>(fold(name[i]));
  return prefix << (8 * (8 - i));
}

// The offsets of `listing`'s entries in the order of `compare` over names,
// each name's prefix taken through `fold`.
template <class Fold, class Compare>
void SortOffsets(const Listing& listing, std::vector<SortKey>& keys, std::vector<uint32_t>& sorted, const Fold& fold,
                 const Compare& compare) {
  for (SortKey& key : keys) key.Prefix = PrefixOf(NameAt(listing, key.Offset), fold);
  std::sort(keys.begin(), keys.end(), [&listing, &compare](const SortKey& a, const SortKey& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return compare(NameAt(listing, a.Offset), NameAt(listing, b.Offset)) < 0;
  });
  sorted.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) sorted[i] = keys[i].Offset;
}

// Sorts the offsets of every entry of a listing to be held: by bytes, and by
// folded name then bytes.
void IndexEntries(Listing& listing) {
  std::vector<SortKey> keys;
  const std::string& entries = listing.Entries;
  for (size_t at = 0; at < entries.size(); at += std::strlen(entries.data() + at + 1) + 2)
    keys.push_back({0, static_cast<uint32_t>(at)});
  // strcmp compares as unsigned bytes: the byte order of the names.
  SortOffsets(
      listing, keys, listing.ByteOrder, [](char ch) { return ch; }, std::strcmp);
  SortOffsets(listing, keys, listing.Folded, LowerAscii, [](const char* a, const char* b) {
    const int folded = CompareFolded(a, b);
    return folded != 0 ? folded : std::strcmp(a, b);
  });
}

bool ReadListing(const std::string& directory, Listing& listing, bool toHold) {
  listing.Entries.clear();
  const FileError error = FileSystemInUse().ListDirectory(directory, [&listing](const char* name, FileKind kind) {
    listing.Entries.push_back(static_cast<char>(kind));
    listing.Entries.append(name);
    listing.Entries.push_back('\0');
  });
  if (error != FileOk) return false;
  listing.Directory = directory;
  if (toHold) IndexEntries(listing);
  return true;
}

// Where the entry named exactly `name` starts in a kept listing; npos when
// there is none.
size_t FindEntry(const Listing& listing, const char* name) {
  for (size_t at = 0; at < listing.Entries.size();) {
    const char* entry = listing.Entries.data() + at + 1;
    if (std::strcmp(entry, name) == 0) return at;
    at += std::strlen(entry) + 2;
  }
  return std::string::npos;
}

// The entry of a kept listing that matches `component` without regard to
// case, first in byte order; nullptr when none does.
const char* ScanFolded(const Listing& listing, const char* component) {
  const char* first = nullptr;
  const unsigned char lead = static_cast<unsigned char>(LowerAscii(*component));
  for (size_t at = 0; at < listing.Entries.size();) {
    const char* entry = listing.Entries.data() + at + 1;
    if (static_cast<unsigned char>(LowerAscii(*entry)) == lead && CompareFolded(entry, component) == 0 &&
        (!first || std::strcmp(entry, first) < 0))
      first = entry;
    at += std::strlen(entry) + 2;
  }
  return first;
}

// The offset of the first entry of the held listing that matches `component`
// without regard to case; false when none does.
bool FindFolded(const Listing& listing, const char* component, uint32_t& offset) {
  auto it = std::lower_bound(
      listing.Folded.begin(), listing.Folded.end(), component,
      [&listing](uint32_t at, const char* key) { return CompareFolded(NameAt(listing, at), key) < 0; });
  if (it == listing.Folded.end() || CompareFolded(NameAt(listing, *it), component) != 0) return false;
  offset = *it;
  return true;
}

bool FindExact(const Listing& listing, const char* component, uint32_t& offset) {
  auto it =
      std::lower_bound(listing.ByteOrder.begin(), listing.ByteOrder.end(), component,
                       [&listing](uint32_t at, const char* key) { return std::strcmp(NameAt(listing, at), key) < 0; });
  if (it == listing.ByteOrder.end() || std::strcmp(NameAt(listing, *it), component) != 0) return false;
  offset = *it;
  return true;
}

std::string LookUpInHeld(const std::string& component) {
  uint32_t offset = 0;
  return FindFolded(held, component.c_str(), offset) ? NameAt(held, offset) : "";
}

bool AnswersFor(const std::string& directory) { return heldAnswers && held.Directory == directory; }

Listing* KeptListingOf(const std::string& directory) {
  for (Listing& listing : kept) {
    if (listing.Directory == directory) return &listing;
  }
  return nullptr;
}

void Forget(Listing& listing) {
  Listing empty;
  std::swap(listing, empty);  // gives the memory back
}

// A fresh listing of `directory` in the state `now`, kept in place of the
// one before or of the oldest; nullptr when the directory cannot be read.
Listing* ListAgain(const std::string& directory, const DirectoryState& now, int64_t nowSeconds) {
  Listing* listing = KeptListingOf(directory);
  if (!listing) {
    if (kept.size() >= KeptListings) kept.erase(kept.begin());
    kept.emplace_back();
    listing = &kept.back();
  }
  listing->State = now;
  listing->ListedAt = nowSeconds;
  if (ReadListing(directory, *listing, false)) return listing;
  kept.erase(kept.begin() + (listing - kept.data()));
  return nullptr;
}

// The program's own change of the entry `path` (made, or removed) goes into
// the listings of its directory: a held one answers no more lookups, a kept
// one takes the change and the directory's new state.
void NoteEntryChange(const std::string& path, bool made) {
  const std::string directory = DirectoryPart(path);
  if (AnswersFor(directory)) {
    heldAnswers = false;
    lastAnswer = HeldAnswer{};
  }
  Listing* listing = KeptListingOf(directory);
  if (!listing) return;
  const char* name = path.c_str() + directory.size();
  const size_t at = FindEntry(*listing, name);
  if (made && at == std::string::npos) {
    listing->Entries.push_back(static_cast<char>(FileKind::Regular));
    listing->Entries.append(name);
    listing->Entries.push_back('\0');
  } else if (made) {
    listing->Entries[at] = static_cast<char>(FileKind::Regular);
  } else if (at != std::string::npos) {
    listing->Entries.erase(at, std::strlen(name) + 2);
  }
  if (!ReadState(directory, listing->State)) kept.erase(kept.begin() + (listing - kept.data()));
}

void LetGo() {
  heldAnswers = false;
  lastAnswer = HeldAnswer{};
  Forget(held);
}

}  // namespace

std::string FindIgnoringCase(const std::string& directory, const std::string& component) {
  std::lock_guard<std::mutex> hold(listingsLock);
  if (AnswersFor(directory)) return LookUpInHeld(component);
  DirectoryState now;
  if (!ReadState(directory, now)) return "";
  const int64_t nowSeconds = SecondsNow();
  Listing* listing = KeptListingOf(directory);
  if (listing && Answers(*listing, now, nowSeconds)) {
    const char* found = ScanFolded(*listing, component.c_str());
    if (!found) return "";
    // A name from a listing of a recently changed directory is seen to exist
    // (one call) before it serves; one that has gone means a change the
    // directory's time did not show, so the directory is read again.
    FileStatus status;
    if (Settled(*listing) || FileSystemInUse().Stat(directory + found, Links::DoNotFollow, status) == FileOk)
      return found;
  }
  listing = ListAgain(directory, now, nowSeconds);
  if (!listing) return "";
  const char* found = ScanFolded(*listing, component.c_str());
  return found ? found : "";
}

void ForgetDirectoryListings() {
  std::lock_guard<std::mutex> hold(listingsLock);
  LetGo();
  std::vector<Listing> none;
  std::swap(kept, none);
}

void NoteEntryMade(const std::string& path) {
  std::lock_guard<std::mutex> hold(listingsLock);
  NoteEntryChange(path, true);
}

void NoteEntryRemoved(const std::string& path) {
  std::lock_guard<std::mutex> hold(listingsLock);
  NoteEntryChange(path, false);
}

bool HoldDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> hold(listingsLock);
  LetGo();
  // A listing this run keeps of the directory, still answering, is held
  // rather than read again.
  DirectoryState now;
  Listing* listing = KeptListingOf(directory);
  if (listing && ReadState(directory, now) && Answers(*listing, now, SecondsNow())) {
    held.Entries = std::move(listing->Entries);
    kept.erase(kept.begin() + (listing - kept.data()));
    held.Directory = directory;
    IndexEntries(held);
  } else if (!ReadListing(directory, held, true)) {
    LetGo();
    return false;
  }
  heldAnswers = true;
  return true;
}

void LetGoOfDirectory() {
  std::lock_guard<std::mutex> hold(listingsLock);
  LetGo();
}

// The held entries change only when a directory is held or let go, which
// the one thread walking it does.
size_t HeldEntryCount() { return held.ByteOrder.size(); }

const char* HeldEntryName(size_t index) { return NameAt(held, held.ByteOrder[index]); }

FileKind HeldEntryKind(size_t index) { return KindAt(held, held.ByteOrder[index]); }

bool LookUpHeld(const std::string& path, std::string& stored, FileKind& kind) {
  if (!heldAnswers) return false;
  std::lock_guard<std::mutex> hold(listingsLock);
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
