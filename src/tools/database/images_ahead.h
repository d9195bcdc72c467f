// The files of a report's walk loaded ahead of it, on a few threads of their
// own, so that the walk's thread only takes finished loads and hands them
// on. Each file is loaded as the walk would load it and, where it is an
// image whose ROM candidates the hashing pool reads whole, handed to the pool
// at once. The walk takes the loads back in its own order, each once. A name
// with a "#" (it may be an archive's member) is left to the walk's thread,
// which unpacks members and keeps the last one unpacked.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "database/hash_pool.h"
#include "image/image_formats.h"
#include "image/image_info.h"
#include "tools/steps/walk_screen.h"

namespace cartola {

// One walked name as loaded.
struct LoadedName {
  bool Ahead = false;  // loaded on a loader thread; false: the walk's thread loads it
  FileError Failure = FileOk;
  std::string UnreadableName;  // how a file that failed to load is named (NameWithProblem)
  ImageInfo Info;
  std::vector<RomCandidate> Candidates;  // of a loaded file
  bool Hashing = false;                  // handed to the pool as job Job
  size_t Job = 0;
};

// Loads `entry` into `load` on the calling thread, its candidates with it
// where it loads.
void LoadName(const WalkedName& entry, LoadedName& load);

// Whether the pool reads these candidates whole: some, none longer than
// WholeReadLimit.
bool PoolReadsWhole(const std::vector<RomCandidate>& candidates);

// Each candidate as one range of its pieces' bytes, one after another.
std::vector<HashRange> CandidateRanges(const std::vector<RomCandidate>& candidates);

// The pool's job of reading the candidates, each one range of the bytes.
HashRead ReadOf(const std::vector<RomCandidate>& candidates);

struct ImagesAhead {
  // Starts loading `names`, which, like `pool`, must outlive this.
  ImagesAhead(const std::vector<WalkedName>& names, HashPool& pool);
  ~ImagesAhead();  // waits for the loads under way; the rest are dropped
  ImagesAhead(const ImagesAhead&) = delete;
  ImagesAhead& operator=(const ImagesAhead&) = delete;

  const std::vector<WalkedName>& Names;
  HashPool& Pool;
  std::vector<LoadedName> Slots;  // names[i] in Slots[i % Slots.size()]
  std::vector<char> Ready;        // the slot's load is done
  std::mutex Lock;
  std::condition_variable Room;    // a loader may go on, or the loads stop
  std::condition_variable Loaded;  // the load the walk waits for is ready
  size_t Next = 0;                 // the next name to load
  size_t Taken = 0;                // the slots of names before it are free
  size_t KnownReady = 0;           // the walk's own: names before it are loaded
  size_t Awaited = SIZE_MAX;       // the name the walk waits for
  size_t Asleep = 0;               // loaders waiting for room
  bool Stopping = false;
  LoadedName None;  // what is taken where no loader could be started
  std::vector<std::thread> Threads;
};

// The load of names[index], once done (it waits); the load taken before it
// is let go. Indices are taken in order. Where no loader thread runs, it is
// a load for the walk's thread to make.
LoadedName& TakeLoad(ImagesAhead& ahead, size_t index);

}  // namespace cartola
