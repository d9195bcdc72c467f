/*
 * Carries one database load from search to result. StartDatabaseLoad must come first, and Loaded
 * and Problem belong to the reading thread until the load is finished.
 */
#include "database/database_loading.h"

#include <functional>
#include <system_error>

namespace cartola {

namespace {

void ReadBeside(DatabaseLoad& load) {
  load.Problem = ReadOpenDatabase(load.File, load.Path, load.Loaded);
  // Set last, so whoever sees it true also sees Problem and Loaded complete.
  load.Finished = true;
}

}  // namespace

DatabaseLoad::~DatabaseLoad() {
  if (Thread.joinable()) Thread.join();
}

void StartDatabaseLoad(DatabaseLoad& load, const std::string& programDir) {
  load.Problem = FindDatabase(programDir, load.Path);
  if (load.Problem.empty()) load.Problem = OpenDatabase(load.Path, load.File);
  if (!load.Problem.empty()) {
    load.Finished = true;
    return;
  }
  try {
    load.Thread = std::thread(ReadBeside, std::ref(load));
  } catch (const std::system_error&) {
    ReadBeside(load);  // a limit on threads: slower, the same database
  }
}

bool DatabaseLoadFinished(const DatabaseLoad& load) { return load.Finished; }

void FinishDatabaseLoad(DatabaseLoad& load) {
  // Nothing is joinable after an early failure, a read without a thread or an earlier call.
  if (load.Thread.joinable()) load.Thread.join();
}

}  // namespace cartola
