// The hashing thread: it hashes the messages under way side by side, a
// stretch at a time, taking up the ones added between stretches, and hands
// back each digest as it is done.
#include "database/sha1_worker.h"

#include <functional>
#include <system_error>

namespace cartola {

namespace {

// Blocks of each message per stretch: 64 KB.
constexpr size_t StretchBlocks = 1024;

void RunWorker(Sha1Worker& worker) {
  Sha1Lanes lanes;
  std::vector<std::pair<size_t, Sha1Digest>> finished;
  std::unique_lock<std::mutex> lock(worker.Lock);
  for (;;) {
    worker.Changed.wait(lock, [&] { return worker.Stopping || !worker.Added.empty() || !lanes.Messages.empty(); });
    if (worker.Stopping) return;
    for (const Sha1Worker::Message& message : worker.Added)
      Sha1LanesAdd(lanes, message.Bytes, message.Count, message.Tag);
    worker.Added.clear();
    lock.unlock();
    Sha1LanesRun(lanes, true, finished, StretchBlocks);
    lock.lock();
    if (finished.empty()) continue;
    worker.Done.insert(worker.Done.end(), finished.begin(), finished.end());
    finished.clear();
    worker.Changed.notify_all();
  }
}

}  // namespace

Sha1Worker::~Sha1Worker() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    Stopping = true;
  }
  Changed.notify_all();
  if (Thread.joinable()) Thread.join();
}

void Sha1WorkerAdd(Sha1Worker& worker, const uint8_t* bytes, size_t count, size_t tag) {
  std::lock_guard<std::mutex> lock(worker.Lock);
  if (!worker.Thread.joinable() && !worker.Alone) {
    try {
      worker.Thread = std::thread(RunWorker, std::ref(worker));
    } catch (const std::system_error&) {
      worker.Alone = true;  // a limit on threads: slower, but the same digests
    }
  }
  ++worker.UnderWay;
  if (worker.Alone) {
    Sha1 sha;
    Sha1Update(sha, bytes, count);
    worker.Done.emplace_back(tag, Sha1Finish(sha));
    return;
  }
  worker.Added.push_back({bytes, count, tag});
  worker.Changed.notify_all();
}

void Sha1WorkerTake(Sha1Worker& worker, Sha1Wait wait, std::vector<std::pair<size_t, Sha1Digest>>& done) {
  std::unique_lock<std::mutex> lock(worker.Lock);
  if (wait == Sha1Wait::All) {
    worker.Changed.wait(lock, [&] { return worker.Done.size() == worker.UnderWay; });
  } else if (wait == Sha1Wait::AtLeastOne) {
    worker.Changed.wait(lock, [&] { return !worker.Done.empty() || worker.UnderWay == 0; });
  }
  worker.UnderWay -= worker.Done.size();
  done.insert(done.end(), worker.Done.begin(), worker.Done.end());
  worker.Done.clear();
}

size_t Sha1WorkerUnderWay(Sha1Worker& worker) {
  std::lock_guard<std::mutex> lock(worker.Lock);
  return worker.UnderWay;
}

}  // namespace cartola
