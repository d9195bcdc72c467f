// The database loaded on a thread of its own while the caller reads its
// first images: found and opened here (so that a missing database is told
// at once, as before), read and parsed beside. Where no thread can be
// started it is read here and now.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "database/nes_database.h"
#include "image/file_services.h"

namespace cartola {

struct DatabaseLoad {
  DatabaseLoad() = default;
  ~DatabaseLoad();  // waits for the thread
  DatabaseLoad(const DatabaseLoad&) = delete;
  DatabaseLoad& operator=(const DatabaseLoad&) = delete;

  Database Loaded;
  std::string Problem;  // "" or the error box's message
  std::string Path;
  ByteFile File;
  std::thread Thread;
  std::atomic<bool> Finished{false};
};

void StartDatabaseLoad(DatabaseLoad& load, const std::string& programDir);

// True once the database is loaded or has failed; it does not wait.
bool DatabaseLoadFinished(const DatabaseLoad& load);

// Waits for the load; then Loaded and Problem hold its outcome.
void FinishDatabaseLoad(DatabaseLoad& load);

}  // namespace cartola
