// SHA-1 of many messages on a thread of its own, four side by side
// (Sha1Lanes), while the caller goes on reading the next ones: a walk over a
// collection then costs its reads, not its reads and its hashing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "image/sha1.h"

namespace cartola {

struct Sha1Worker {
  Sha1Worker() = default;
  ~Sha1Worker();  // stops the thread; digests not taken are dropped
  Sha1Worker(const Sha1Worker&) = delete;
  Sha1Worker& operator=(const Sha1Worker&) = delete;

  struct Message {
    const uint8_t* Bytes;
    size_t Count;
    size_t Tag;
  };
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<Message> Added;  // not yet taken up by the thread
  std::vector<std::pair<size_t, Sha1Digest>> Done;
  size_t UnderWay = 0;  // added, their digests not yet taken
  bool Stopping = false;
  bool Alone = false;  // no thread could be started: the caller's hashes each message
  std::thread Thread;  // started by the first message
};

// Hands a message to the thread. Its bytes must stay as they are until its
// digest has been taken.
void Sha1WorkerAdd(Sha1Worker& worker, const uint8_t* bytes, size_t count, size_t tag);

// Appends the digests done so far to `done`, each with its tag; with
// `atLeastOne`, waits for one first, with `all` for every message added.
enum class Sha1Wait { None, AtLeastOne, All };
void Sha1WorkerTake(Sha1Worker& worker, Sha1Wait wait, std::vector<std::pair<size_t, Sha1Digest>>& done);

// Messages added whose digests have not been taken.
size_t Sha1WorkerUnderWay(Sha1Worker& worker);

}  // namespace cartola
