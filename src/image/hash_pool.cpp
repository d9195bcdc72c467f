/*
 * Hashes byte ranges on worker threads, with one mutex guarding the queue, the results and the
 * flags. HashPoolAdd queues a numbered job and wakes one worker; the worker hashes it unlocked,
 * files the sums under its number and wakes the callers waiting in HashPoolTake. The destructor
 * raises the stop flag and joins the threads.
 */
#include "image/hash_pool.h"

#include <functional>
#include <system_error>
#include <utility>

#include "image/crc32.h"

namespace cartola {

namespace {

void RunHasher(HashPool& pool) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  for (;;) {
    pool.Added.wait(lock, [&] { return pool.Stopping || !pool.Waiting.empty(); });
    // Tested before the queue is touched, so jobs still waiting at the stop are dropped, not
    // hashed.
    if (pool.Stopping) return;
    HashPool::Job job = std::move(pool.Waiting.front());
    pool.Waiting.pop_front();
    // Hashing runs without the lock, so other workers and callers go on meanwhile.
    lock.unlock();
    std::vector<RangeSums> sums = HashRanges(job.Bytes, job.Ranges);
    lock.lock();
    pool.Finished.emplace(job.Number, std::move(sums));
    // All are woken because callers may wait for different numbers, and a single wake could reach
    // the wrong one.
    pool.Done.notify_all();
  }
}

// The threads, started once; as many as could be where the system refuses
// some, none (the pool then hashes on the caller's thread) where it refuses all.
void StartThreads(HashPool& pool) {
  // Runs under the pool's lock, held by HashPoolAdd, so new workers block until the first job is
  // queued. A refused start is not tried again.
  if (!pool.Threads.empty() || pool.Alone) return;
  try {
    while (pool.Threads.size() < pool.Wanted) pool.Threads.emplace_back(RunHasher, std::ref(pool));
  } catch (const std::system_error&) {
  }
  pool.Alone = pool.Threads.empty();
}

}  // namespace

HashPool::HashPool(size_t threads) {
  // The library may report 0 when it cannot tell the thread count; one thread is then wanted.
  Wanted = threads > 0 ? threads : std::thread::hardware_concurrency();
  if (Wanted == 0) Wanted = 1;
}

HashPool::~HashPool() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    // Set under the lock, so a worker cannot test the flag, miss the wake and then sleep for good.
    Stopping = true;
  }
  Added.notify_all();
  // A job already being hashed is finished first, so its bytes must last until the join returns.
  for (std::thread& thread : Threads) thread.join();
}

std::vector<RangeSums> HashRanges(const uint8_t* bytes, const std::vector<HashRange>& ranges) {
  std::vector<RangeSums> sums(ranges.size());
  Sha1Lanes lanes;
  for (size_t i = 0; i < ranges.size(); ++i) {
    sums[i].Crc = Crc32(0, bytes + ranges[i].Offset, ranges[i].Length);
    // The range's index travels with its lane and comes back beside the digest, so digests may
    // arrive in any order.
    Sha1LanesAdd(lanes, bytes + ranges[i].Offset, ranges[i].Length, i);
  }
  std::vector<std::pair<size_t, Sha1Digest>> done;
  Sha1LanesRun(lanes, true, done);
  for (const auto& [index, digest] : done) sums[index].Sha = digest;
  return sums;
}

size_t HashPoolAdd(HashPool& pool, const uint8_t* bytes, std::vector<HashRange> ranges) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  StartThreads(pool);
  const size_t number = pool.NextNumber++;
  if (pool.Alone) {
    // The sums are filed before the number is returned, so a later take does not wait.
    pool.Finished.emplace(number, HashRanges(bytes, ranges));
    return number;
  }
  pool.Waiting.push_back({number, bytes, std::move(ranges)});
  lock.unlock();
  pool.Added.notify_one();
  return number;
}

bool HashPoolIsDone(HashPool& pool, size_t number) {
  std::lock_guard<std::mutex> lock(pool.Lock);
  return pool.Finished.count(number) != 0;
}

// A number can be taken once: its entry is erased, and a second take, or one of a number never
// given out, would wait for good.
std::vector<RangeSums> HashPoolTake(HashPool& pool, size_t number) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  pool.Done.wait(lock, [&] { return pool.Finished.count(number) != 0; });
  auto at = pool.Finished.find(number);
  std::vector<RangeSums> sums = std::move(at->second);
  pool.Finished.erase(at);
  return sums;
}

}  // namespace cartola
