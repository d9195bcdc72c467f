// CRC32 and SHA-1 of ranges of bytes held in memory, on a pool of threads
// as many as the hardware runs at once. A job is "these bytes, these ranges":
// each range gets both sums, the SHA-1s of one job's ranges side by side
// (Sha1Lanes). Jobs are numbered as they are added and taken back by number,
// so a caller hands them out in its own order, whichever finishes first.
// Where no thread can be started the caller's thread hashes each job as it
// is added: slower, the same sums.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "image/sha1.h"

namespace cartola {

struct HashRange {
  size_t Offset = 0;
  size_t Length = 0;
};

struct RangeSums {
  uint32_t Crc = 0;
  Sha1Digest Sha{};
};

struct HashPool {
  explicit HashPool(size_t threads = 0);  // 0: the hardware's thread count
  ~HashPool();  // stops the threads; jobs not taken are dropped
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  struct Job {
    size_t Number = 0;
    const uint8_t* Bytes = nullptr;
    std::vector<HashRange> Ranges;
  };
  std::mutex Lock;
  std::condition_variable Added;  // a job waits, or the pool stops
  std::condition_variable Done;   // a job's sums are in Finished
  std::deque<Job> Waiting;
  std::unordered_map<size_t, std::vector<RangeSums>> Finished;
  size_t NextNumber = 0;
  size_t Wanted = 1;  // threads to start
  bool Stopping = false;
  bool Alone = false;  // no thread could be started
  std::vector<std::thread> Threads;  // started by the first job
};

// Hands a job to the pool and returns its number. Its bytes must stay as
// they are until its sums have been taken.
size_t HashPoolAdd(HashPool& pool, const uint8_t* bytes, std::vector<HashRange> ranges);

// True when the job's sums are ready to be taken.
bool HashPoolIsDone(HashPool& pool, size_t number);

// The sums of the job's ranges in their order, once it is done (it waits).
std::vector<RangeSums> HashPoolTake(HashPool& pool, size_t number);

// The sums of each range of `bytes`, on the calling thread.
std::vector<RangeSums> HashRanges(const uint8_t* bytes, const std::vector<HashRange>& ranges);

}  // namespace cartola
