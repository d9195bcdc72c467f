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
    const size_t index = ahead.Next++;
    lock.unlock();
    LoadedName& load = ahead.Slots[index % SlotCount];
    load = LoadedName{};
    const WalkedName& entry = ahead.Names[index];
    if (entry.Path.find('#') == std::string::npos) LoadName(entry, load, &ahead.Pool);
    lock.lock();
    ahead.Ready[index % SlotCount] = 1;
    if (ahead.Awaited == index) ahead.Loaded.notify_one();
  }
}

}  // namespace

void LoadName(const WalkedName& entry, LoadedName& load, HashPool* pool) {
  load.Ahead = pool != nullptr;
  load.Info.FileName = entry.Path;
  load.Failure = LoadImageFile(load.Info);
  TakeFileError();
  if (load.Failure != FileOk) {
    load.UnreadableName = NameWithProblem(entry.Shown);
    return;
  }
  load.Candidates = RomCandidatesOf(load.Info);
  // A file of no layout is read only where the database may know it whole,
  // which the walk's thread tells once the database is there.
  if (!pool || load.Info.Format == FormatNone || !PoolReadsWhole(load.Candidates)) return;
  load.Job = HashCandidates(*pool, load.Candidates);
  load.Hashing = true;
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

size_t HashCandidates(HashPool& pool, const std::vector<RomCandidate>& candidates) {
  std::vector<HashPiece> pieces;
  for (const RomCandidate& candidate : candidates)
    for (const RomPiece& piece : candidate.Pieces) pieces.push_back({piece.FileName, piece.Offset, piece.Length});
  return HashPoolRead(pool, std::move(pieces), CandidateRanges(candidates));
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
  std::unique_lock<std::mutex> lock(ahead.Lock);
  if (index > 0) {
    ahead.Ready[(index - 1) % SlotCount] = 0;
    ahead.Taken = index;
    // Woken once a quarter of the slots is free, not for each one.
    if (ahead.Asleep > 0 && ahead.Taken + SlotCount - ahead.Next >= SlotCount / 4) ahead.Room.notify_all();
  }
  ahead.Awaited = index;
  ahead.Loaded.wait(lock, [&] { return ahead.Ready[index % SlotCount] != 0; });
  ahead.Awaited = SIZE_MAX;
  return ahead.Slots[index % SlotCount];
}

}  // namespace cartola
