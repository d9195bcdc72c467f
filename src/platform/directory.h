// The plain files of the current directory, found one after another.
//
// A search sees the regular files (and symbolic links to regular files) of
// the current directory, leaves out names beginning with "." (hidden files
// here), and returns them in the byte order of their names, so that two runs
// over the same directory give the same order. Names are as stored on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cartola {

struct DirectorySearch {
  std::string Names;              // every name, each ended by a NUL byte
  std::vector<uint32_t> Offsets;  // where each name starts, in byte order
  size_t Next = 0;                // index of the name FindNextFile returns
};

// Reads the current directory into `search` and returns its first name in
// `name`. False when there is none (or the directory cannot be read).
bool FindFirstFile(DirectorySearch& search, std::string& name);
// The next name of the search; false after the last.
bool FindNextFile(DirectorySearch& search, std::string& name);

}  // namespace cartola
