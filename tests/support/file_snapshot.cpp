/*
 * Turns a directory tree into a map of path to text, so that two runs of SnapshotTree on one root
 * can be compared by ChangedPaths. The tree comes from the latest memory file system if there is
 * one, otherwise from the disk. Neither way passes through the file system in use, so a snapshot
 * uses up no injected fault.
 */
#include "support/file_snapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/memory_file_system.h"

namespace cartola {

namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::directory_entry& entry) {
  std::error_code error;
  const fs::file_status status = entry.symlink_status(error);
  // The bits are written in decimal: a file of mode 0644 that holds "abc" becomes "file 420 abc".
  const std::string mode = std::to_string(static_cast<unsigned>(status.permissions()));
  switch (status.type()) {
    case fs::file_type::regular: {
      // A huge (sparse) file is told by its size, links and time, not read.
      const uintmax_t size = fs::file_size(entry.path(), error);
      // The limit is 67108864 bytes; a file of just that size is still read whole.
      if (!error && size > (uintmax_t{64} << 20))
        return "file " + mode + " size " + std::to_string(size) + " links " +
               std::to_string(fs::hard_link_count(entry.path(), error)) + " time " +
               std::to_string(fs::last_write_time(entry.path(), error).time_since_epoch().count());
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return "file " + mode + " " + bytes;
    }
    case fs::file_type::symlink: return "link " + fs::read_symlink(entry.path(), error).string();
    case fs::file_type::directory: return "dir " + mode;
    default: return "other " + mode;
  }
}

}  // namespace

FileSnapshot SnapshotTree(const std::string& root) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current()) return memory->Snapshot(root);
  FileSnapshot snapshot;
  std::error_code error;
  // With the error code given, a root that cannot be opened yields an empty snapshot and no
  // exception.
  for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    snapshot[it->path().lexically_relative(root).string()] = Describe(*it);
  }
  return snapshot;
}

std::vector<std::string> ChangedPaths(const FileSnapshot& before, const FileSnapshot& after) {
  std::vector<std::string> changed;
  for (const auto& [path, what] : before) {
    auto found = after.find(path);
    if (found == after.end() || found->second != what) changed.push_back(path);
  }
  for (const auto& entry : after) {
    // Adds only paths new in `after`, so no path is listed twice: {a:x, b:y} against {b:z, c:w}
    // gives a, b, c.
    if (!before.count(entry.first)) changed.push_back(entry.first);
  }
  return changed;
}

}  // namespace cartola
