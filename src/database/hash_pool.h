// CRC32 and SHA-1 of ranges of bytes, on a pool of threads as many as the
// hardware runs at once. A job is "these bytes, these ranges": each range
// gets both sums. The bytes are either held by the caller or read by the
// pool's thread itself from pieces of files, into a buffer of its own, so
// that the reading too is spread over the cores. A thread takes up to four
// jobs at a time and runs all their SHA-1s side by side (Sha1Lanes). Jobs
// are numbered as they are added and taken back by number, so a caller hands
// them out in its own order, whichever finishes first. Where no thread can
// be started the caller's thread does each job as it is added: slower, the
// same sums.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "image/sha1.h"

namespace cartola {

struct HashRange {
  size_t Offset = 0;
  size_t Length = 0;
};

// Bytes of one file, read by the pool; the pieces of a job follow each other.
struct HashPiece {
  std::string FileName;  // as stored on disk
  int64_t Offset = 0;
  int64_t Length = 0;
};

struct RangeSums {
  uint32_t Crc = 0;
  Sha1Digest Sha{};
};

struct HashDone {
  bool Read = true;             // false: a piece could not be read whole, no sums
  std::vector<RangeSums> Sums;  // one for each range, in their order
};

// What the threads' buffers for the bytes they read hold at most together;
// jobs of pieces a thread takes at once share its part (one larger job
// alone may exceed it).
constexpr size_t HashReadBudget = 6 << 20;

struct HashPool {
  explicit HashPool(size_t threads = 0);  // 0: the hardware's thread count
  ~HashPool();                            // stops the threads; jobs not taken are dropped
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  struct Job {
    size_t Number = 0;
    const uint8_t* Bytes = nullptr;  // null: read from Pieces
    std::vector<HashPiece> Pieces;
    std::vector<HashRange> Ranges;
  };
  std::mutex Lock;
  std::condition_variable Added;  // a job waits, or the pool stops
  std::condition_variable Done;   // a job is in Finished
  std::deque<Job> Waiting;
  std::unordered_map<size_t, HashDone> Finished;
  size_t NextNumber = 0;
  size_t Running = 0;     // threads not asleep
  size_t Wanted = 1;      // threads to start
  size_t BatchBytes = 0;  // each thread's part of HashReadBudget
  bool Stopping = false;
  bool Alone = false;                // no thread could be started
  std::vector<std::thread> Threads;  // started by the first job
};

// Hands a job of bytes to the pool and returns its number. The bytes must
// stay as they are until the job has been taken.
size_t HashPoolAdd(HashPool& pool, const uint8_t* bytes, std::vector<HashRange> ranges);
// A job whose bytes the pool reads: the pieces one after another, the
// ranges within what they add up to.
size_t HashPoolRead(HashPool& pool, std::vector<HashPiece> pieces, std::vector<HashRange> ranges);

// Jobs the pool reads, added at once: numbered one after another from the
// number returned.
struct HashRead {
  std::vector<HashPiece> Pieces;
  std::vector<HashRange> Ranges;
};
size_t HashPoolReadAll(HashPool& pool, std::vector<HashRead> reads);

// True when the job is done.
bool HashPoolIsDone(HashPool& pool, size_t number);

// The job's outcome, once it is done (it waits).
HashDone HashPoolTake(HashPool& pool, size_t number);
// The job's outcome into `done` where it is done; false (and no wait) where
// it is not.
bool HashPoolTryTake(HashPool& pool, size_t number, HashDone& done);

// The sums of each range of `bytes`, on the calling thread.
std::vector<RangeSums> HashRanges(const uint8_t* bytes, const std::vector<HashRange>& ranges);

}  // namespace cartola
