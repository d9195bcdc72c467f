#include "database/hash_pool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

#include "database/crc32.h"
#include "platform/file_system.h"

namespace cartola {

namespace {

size_t BytesToRead(const HashPool::Job& job) {
  size_t total = 0;
  for (const HashPiece& piece : job.Pieces) total += static_cast<size_t>(std::max<int64_t>(piece.Length, 0));
  return total;
}

// Reads a job's pieces into `to`, through the file system alone: its calls
// keep no state of the program's, so any thread may make them.
bool ReadPieces(const HashPool::Job& job, uint8_t* to) {
  FileSystem& files = FileSystemInUse();
  for (const HashPiece& piece : job.Pieces) {
    if (piece.Length <= 0) continue;
    FileHandle handle;
    FileStatus status;
    if (files.Open(piece.FileName, FileAccess::ReadOnly, handle, status) != FileOk) return false;
    int64_t moved = 0;
    const FileError error = files.Read(handle, to, piece.Length, piece.Offset, moved);
    files.Close(handle);
    if (error != FileOk || moved != piece.Length) return false;
    to += piece.Length;
  }
  return true;
}

// For each range, the longer range of the job it begins (a whole number of
// SHA-1 blocks long), whose pass sums it on the way; a range carries at most
// one. A ROM's PRG then costs no pass of its own beside the whole ROM's.
constexpr size_t NoCarrier = SIZE_MAX;
std::vector<size_t> CarriersOf(const std::vector<HashRange>& ranges) {
  std::vector<size_t> carriers(ranges.size(), NoCarrier);
  std::vector<bool> carries(ranges.size(), false);
  for (size_t r = 0; r < ranges.size(); ++r) {
    if (carries[r] || ranges[r].Length == 0 || ranges[r].Length % 64 != 0) continue;
    for (size_t w = 0; w < ranges.size(); ++w) {
      if (w == r || carries[w] || carriers[w] != NoCarrier) continue;
      if (ranges[w].Offset != ranges[r].Offset || ranges[w].Length <= ranges[r].Length) continue;
      carriers[r] = w;
      carries[w] = true;
      break;
    }
  }
  return carriers;
}

// A thread's room for the bytes it reads, kept from batch to batch. Not
// zero-filled: the reads fill every byte that is hashed.
struct ReadRoom {
  std::unique_ptr<uint8_t[]> Bytes;
  size_t Capacity = 0;
  uint8_t* Fit(size_t count) {
    if (count > Capacity || !Bytes) {
      Bytes.reset();
      Capacity = std::max<size_t>(count, 1);
      Bytes.reset(new uint8_t[Capacity]);
    }
    return Bytes.get();
  }
};

// Reads the jobs that need it, then sums every range, the SHA-1s side by side.
std::vector<HashDone> DoJobs(std::vector<HashPool::Job>& jobs, ReadRoom& room) {
  std::vector<HashDone> done(jobs.size());
  size_t total = 0;
  bool reads = false;
  for (const HashPool::Job& job : jobs) {
    reads = reads || !job.Bytes;
    total += job.Bytes ? 0 : BytesToRead(job);
  }
  uint8_t* next = reads ? room.Fit(total) : nullptr;
  std::vector<std::pair<size_t, size_t>> tags;  // job, range
  Sha1Lanes lanes;
  for (size_t j = 0; j < jobs.size(); ++j) {
    HashPool::Job& job = jobs[j];
    if (!job.Bytes) {
      uint8_t* at = next;
      next += BytesToRead(job);
      done[j].Read = ReadPieces(job, at);
      if (!done[j].Read) continue;
      job.Bytes = at;
    }
    done[j].Sums.resize(job.Ranges.size());
    const std::vector<size_t> carriers = CarriersOf(job.Ranges);
    for (size_t r = 0; r < job.Ranges.size(); ++r) {
      const HashRange& range = job.Ranges[r];
      const size_t tag = tags.size();
      tags.emplace_back(j, r);
      const size_t rider = std::find(carriers.begin(), carriers.end(), r) - carriers.begin();
      if (carriers[r] != NoCarrier) continue;  // summed on its carrier's way
      if (rider == carriers.size()) {
        done[j].Sums[r].Crc = Crc32(0, job.Bytes + range.Offset, range.Length);
        Sha1LanesAdd(lanes, job.Bytes + range.Offset, range.Length, tag);
        continue;
      }
      const size_t prefix = job.Ranges[rider].Length;
      done[j].Sums[rider].Crc = Crc32(0, job.Bytes + range.Offset, prefix);
      done[j].Sums[r].Crc = Crc32(done[j].Sums[rider].Crc, job.Bytes + range.Offset + prefix, range.Length - prefix);
      Sha1LanesAddWithPrefix(lanes, job.Bytes + range.Offset, range.Length, tag, prefix, tag - r + rider);
    }
  }
  std::vector<std::pair<size_t, Sha1Digest>> digests;
  Sha1LanesRun(lanes, true, digests);
  for (const auto& [tag, digest] : digests) done[tags[tag].first].Sums[tags[tag].second].Sha = digest;
  return done;
}

// Takes the next jobs for one thread: up to a lane each, those to be read
// within the thread's part of the read budget together.
void TakeBatch(HashPool& pool, std::vector<HashPool::Job>& jobs) {
  jobs.clear();
  size_t toRead = 0;
  while (!pool.Waiting.empty() && jobs.size() < Sha1LaneCount) {
    const size_t bytes = pool.Waiting.front().Bytes ? 0 : BytesToRead(pool.Waiting.front());
    if (!jobs.empty() && toRead + bytes > pool.BatchBytes) break;
    toRead += bytes;
    jobs.push_back(std::move(pool.Waiting.front()));
    pool.Waiting.pop_front();
  }
}

void RunHasher(HashPool& pool) {
  ReadRoom room;
  std::vector<HashPool::Job> jobs;
  std::unique_lock<std::mutex> lock(pool.Lock);
  ++pool.Running;
  for (;;) {
    if (pool.Waiting.empty() && !pool.Stopping) {
      --pool.Running;
      pool.Added.wait(lock, [&] { return pool.Stopping || !pool.Waiting.empty(); });
      ++pool.Running;
    }
    if (pool.Stopping) return;
    TakeBatch(pool, jobs);
    lock.unlock();
    std::vector<HashDone> done = DoJobs(jobs, room);
    if (room.Capacity > pool.BatchBytes) room = ReadRoom{};  // one large job's room goes at once
    lock.lock();
    for (size_t i = 0; i < jobs.size(); ++i) pool.Finished.emplace(jobs[i].Number, std::move(done[i]));
    pool.Done.notify_all();
  }
}

// The threads, started once; as many as could be where the system refuses
// some, none (the pool then works on the caller's thread) where it refuses all.
void StartThreads(HashPool& pool) {
  if (!pool.Threads.empty() || pool.Alone) return;
  try {
    while (pool.Threads.size() < pool.Wanted) pool.Threads.emplace_back(RunHasher, std::ref(pool));
  } catch (const std::system_error&) {
  }
  pool.Alone = pool.Threads.empty();
}

// Wakes a sleeping thread where jobs wait for one: once a lane's worth
// waits for each thread awake and one more, or whenever the caller is about
// to wait for a job. A thread awake takes the next jobs when it is done with
// its own, and each wake-up costs the adding thread about as much as reading
// a small image: small images keep a few threads busy, large ones all.
void WakeIfWanted(HashPool& pool, size_t least) {
  if (pool.Running < pool.Threads.size() && pool.Waiting.size() >= least * (pool.Running + 1)) pool.Added.notify_one();
}

// Adds the jobs, numbered one after another; the first one's number.
size_t AddJobs(HashPool& pool, std::vector<HashPool::Job> jobs) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  StartThreads(pool);
  const size_t first = pool.NextNumber;
  for (HashPool::Job& job : jobs) {
    job.Number = pool.NextNumber++;
    if (pool.Alone) {
      static ReadRoom room;  // the caller's thread is the only one here
      std::vector<HashPool::Job> one{std::move(job)};
      pool.Finished.emplace(one.front().Number, std::move(DoJobs(one, room).front()));
      continue;
    }
    pool.Waiting.push_back(std::move(job));
  }
  if (!pool.Alone) WakeIfWanted(pool, Sha1LaneCount);
  return first;
}

size_t AddJob(HashPool& pool, HashPool::Job job) {
  std::vector<HashPool::Job> one;
  one.push_back(std::move(job));
  return AddJobs(pool, std::move(one));
}

}  // namespace

HashPool::HashPool(size_t threads) {
  Wanted = threads > 0 ? threads : std::thread::hardware_concurrency();
  if (Wanted == 0) Wanted = 1;
  BatchBytes = std::max<size_t>(HashReadBudget / Wanted, 256 << 10);
}

HashPool::~HashPool() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    Stopping = true;
  }
  Added.notify_all();
  for (std::thread& thread : Threads) thread.join();
}

std::vector<RangeSums> HashRanges(const uint8_t* bytes, const std::vector<HashRange>& ranges) {
  ReadRoom none;
  std::vector<HashPool::Job> one{HashPool::Job{0, bytes, {}, ranges}};
  return DoJobs(one, none).front().Sums;
}

size_t HashPoolAdd(HashPool& pool, const uint8_t* bytes, std::vector<HashRange> ranges) {
  return AddJob(pool, HashPool::Job{0, bytes, {}, std::move(ranges)});
}

size_t HashPoolRead(HashPool& pool, std::vector<HashPiece> pieces, std::vector<HashRange> ranges) {
  return AddJob(pool, HashPool::Job{0, nullptr, std::move(pieces), std::move(ranges)});
}

size_t HashPoolReadAll(HashPool& pool, std::vector<HashRead> reads) {
  std::vector<HashPool::Job> jobs;
  jobs.reserve(reads.size());
  for (HashRead& read : reads) jobs.push_back(HashPool::Job{0, nullptr, std::move(read.Pieces), std::move(read.Ranges)});
  return AddJobs(pool, std::move(jobs));
}

bool HashPoolIsDone(HashPool& pool, size_t number) {
  std::lock_guard<std::mutex> lock(pool.Lock);
  return pool.Finished.count(number) != 0;
}

HashDone HashPoolTake(HashPool& pool, size_t number) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  if (pool.Finished.count(number) == 0) WakeIfWanted(pool, 1);
  pool.Done.wait(lock, [&] { return pool.Finished.count(number) != 0; });
  auto at = pool.Finished.find(number);
  HashDone done = std::move(at->second);
  pool.Finished.erase(at);
  return done;
}

bool HashPoolTryTake(HashPool& pool, size_t number, HashDone& done) {
  std::lock_guard<std::mutex> lock(pool.Lock);
  auto at = pool.Finished.find(number);
  if (at == pool.Finished.end()) return false;
  done = std::move(at->second);
  pool.Finished.erase(at);
  return true;
}

}  // namespace cartola
