// A fixed table of names: no allocation, and a slot is marked in use only
// once its name is whole, so a handler never reads half a name.
#include "platform/temporary_files.h"

#include <atomic>
#include <cstring>

namespace cartola {

namespace {

constexpr int Slots = 32;
constexpr size_t NameRoom = 4096;

// Lock-free atomics are what a signal handler may read.
static_assert(std::atomic<bool>::is_always_lock_free, "a slot's mark must be lock-free");
char Names[Slots][NameRoom];
std::atomic<bool> InUse[Slots] = {};

}  // namespace

void NoteTemporaryFile(const std::string& name) {
  if (name.empty() || name.size() >= NameRoom) return;
  for (int slot = 0; slot < Slots; ++slot) {
    if (InUse[slot]) continue;
    std::memcpy(Names[slot], name.c_str(), name.size() + 1);
    InUse[slot] = true;
    return;
  }
}

void ForgetTemporaryFile(const std::string& name) {
  for (int slot = 0; slot < Slots; ++slot) {
    if (InUse[slot] && name == Names[slot]) {
      InUse[slot] = false;
      return;
    }
  }
}

void ForEachTemporaryFile(void (*remove)(const char* name)) {
  for (int slot = 0; slot < Slots; ++slot)
    if (InUse[slot]) remove(Names[slot]);
}

}  // namespace cartola
