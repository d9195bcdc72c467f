#include "tools/database/images_ahead.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <utility>

#include "database/rom_checksums.h"
#include "platform/pending_error.h"
#include "tools/database/database_steps.h"

namespace cartola {

namespace {

// Loads under way or done and not yet taken: enough to keep the loaders
// going while the walk's thread is held up for a moment.
constexpr size_t SlotCount = 512;

// The loaders take the plain work of the opens and reads; the hashing pool
// has a thread for every core besides, so a few are enough.
size_t LoaderCount() {
  const size_t cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores / 4, 1, 4);
}

// Loads names[first, end) into their slots and hands the images among them
// whose candidates the pool reads whole to it, all at once.
void LoadClaimed(ImagesAhead& ahead, size_t first, size_t end) {
  std::vector<HashRead> reads;
  std::vector<LoadedName*> hashed;
  for (size_t index = first; index < end; ++index) {
    LoadedName& load = ahead.Slots[index % SlotCount];
    load = LoadedName{};
    const WalkedName& entry = ahead.Names[index];
    if (entry.Path.find('#') != std::string::npos) continue;  // the walk's thread loads it
    LoadName(entry, load);
    load.Ahead = true;
    // A file of no layout is read only where the database may know it
    // whole, which the walk's thread tells once the database is there.
    if (load.Failure != FileOk || load.Info.Format == FormatNone || !PoolReadsWhole(load.Candidates)) continue;
    reads.push_back(ReadOf(load.Candidates));
    hashed.push_back(&load);
  }
  if (reads.empty()) return;
  const size_t job = HashPoolReadAll(ahead.Pool, std::move(reads));
  for (size_t i = 0; i < hashed.size(); ++i) {
    hashed[i]->Job = job + i;
    hashed[i]->Hashing = true;
  }
}

// A loader claims a few names at a time and tells them ready together: one
// lock for them all.
constexpr size_t ClaimCount = 8;

void RunLoader(ImagesAhead& ahead) {
  std::unique_lock<std::mutex> lock(ahead.Lock);
  const size_t count = ahead.Names.size();
  for (;;) {
    while (!ahead.Stopping && ahead.Next < count && ahead.Next >= ahead.Taken + SlotCount) {
      ++ahead.Asleep;
      ahead.Room.wait(lock);
      --ahead.Asleep;
    }
    if (ahead.Stopping || ahead.Next >= count) return;
    const size_t first = ahead.Next;
    const size_t end = std::min({count, first + ClaimCount, ahead.Taken + SlotCount});
    ahead.Next = end;
    lock.unlock();
    LoadClaimed(ahead, first, end);
    lock.lock();
    for (size_t index = first; index < end; ++index) ahead.Ready[index % SlotCount] = 1;
    if (ahead.Awaited >= first && ahead.Awaited < end) ahead.Loaded.notify_one();
  }
}

}  // namespace

void LoadName(const WalkedName& entry, LoadedName& load) {
  load.Info.FileName = entry.Path;
  load.Failure = LoadImageFile(load.Info);
  TakeFileError();
  if (load.Failure != FileOk) {
    load.UnreadableName = NameWithProblem(entry.Shown);
    return;
  }
  load.Candidates = RomCandidatesOf(load.Info);
}

bool PoolReadsWhole(const std::vector<RomCandidate>& candidates) {
  return !candidates.empty() && std::none_of(candidates.begin(), candidates.end(), [](const RomCandidate& candidate) {
    return RomLength(candidate.Pieces) > WholeReadLimit;
  });
}

std::vector<HashRange> CandidateRanges(const std::vector<RomCandidate>& candidates) {
  std::vector<HashRange> ranges;
  size_t offset = 0;
  for (const RomCandidate& candidate : candidates) {
    const size_t length = static_cast<size_t>(RomLength(candidate.Pieces));
    ranges.push_back(HashRange{offset, length});
    offset += length;
  }
  return ranges;
}

HashRead ReadOf(const std::vector<RomCandidate>& candidates) {
  HashRead read;
  for (const RomCandidate& candidate : candidates)
    for (const RomPiece& piece : candidate.Pieces) read.Pieces.push_back({piece.FileName, piece.Offset, piece.Length});
  read.Ranges = CandidateRanges(candidates);
  return read;
}

ImagesAhead::ImagesAhead(const std::vector<WalkedName>& names, HashPool& pool)
    : Names(names), Pool(pool), Slots(SlotCount), Ready(SlotCount, 0) {
  try {
    for (size_t i = LoaderCount(); i > 0 && !names.empty(); --i) Threads.emplace_back(RunLoader, std::ref(*this));
  } catch (const std::system_error&) {
    // As many as the system would start; none: the walk loads each itself.
  }
}

ImagesAhead::~ImagesAhead() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    Stopping = true;
  }
  Room.notify_all();
  for (std::thread& thread : Threads) thread.join();
}

LoadedName& TakeLoad(ImagesAhead& ahead, size_t index) {
  if (ahead.Threads.empty()) {
    ahead.None = LoadedName{};
    return ahead.None;
  }
  LoadedName& load = ahead.Slots[index % SlotCount];
  if (index < ahead.KnownReady) return load;
  std::unique_lock<std::mutex> lock(ahead.Lock);
  // The slots of the names taken before this one are free again.
  for (size_t taken = ahead.Taken; taken < index; ++taken) ahead.Ready[taken % SlotCount] = 0;
  ahead.Taken = index;
  // Woken once a quarter of the slots is free, not for each one.
  if (ahead.Asleep > 0 && ahead.Taken + SlotCount - ahead.Next >= SlotCount / 4) ahead.Room.notify_all();
  ahead.Awaited = index;
  ahead.Loaded.wait(lock, [&] { return ahead.Ready[index % SlotCount] != 0; });
  ahead.Awaited = SIZE_MAX;
  // Every name loaded from here on in a row is taken without the lock.
  size_t ready = index + 1;
  while (ready < ahead.Next && ahead.Ready[ready % SlotCount]) ++ready;
  ahead.KnownReady = ready;
  return load;
}

}  // namespace cartola
