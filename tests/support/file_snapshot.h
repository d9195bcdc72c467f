// Every entry under a directory with what it holds, to tell which files a
// run changed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cartola {

// Path relative to the root -> a description: kind, permission bits and, for
// regular files, the bytes (for files over 64 MB their size, inode and time);
// for symbolic links, where they point. Links are not followed.
using FileSnapshot = std::map<std::string, std::string>;

FileSnapshot SnapshotTree(const std::string& root);

// The paths that differ between two snapshots (changed, new or gone).
std::vector<std::string> ChangedPaths(const FileSnapshot& before, const FileSnapshot& after);

}  // namespace cartola
