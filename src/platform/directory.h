// The plain files of the current directory, found one after another.
//
// A search sees the regular files (and symbolic links to regular files) of
// the current directory, leaves out names beginning with "." (hidden files
// here), and returns them in the byte order of their names, so that two runs
// over the same directory give the same order. Names are as stored on disk.
//
// The directory is listed once; while the search runs, that listing is held
// and answers every lookup of a name in the directory (name_lookup.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cartola {

struct DirectorySearch {
  DirectorySearch() = default;
  ~DirectorySearch();  // lets go of the listing
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  bool Holding = false;     // the held listing is this search's
  size_t Next = 0;          // index of the held entry FindNextFile looks at first
  bool Unreadable = false;  // the directory could not be read
};

// Reads the current directory into `search` and returns its first name in
// `name`. False when there is none, or when the directory cannot be read
// (Unreadable then).
bool FindFirstFile(DirectorySearch& search, std::string& name);
// The next name of the search; false after the last, when the listing is let go.
bool FindNextFile(DirectorySearch& search, std::string& name);

// Every plain file of the folder `root` ("" the current one) and of every
// folder below it, as a walk over a collection sees them: each folder's
// entries in byte order of their names (a folder's files where the folder's
// name falls), names relative to `root` joined with "/" on every system.
// Hidden names (the program's own temporaries among them) are left out, and
// symbolic links to folders are not followed.
struct FolderWalk {
  std::vector<std::string> Files;
  std::vector<std::string> UnreadableFolders;  // relative to `root`; "." is root itself
};
FolderWalk WalkFolders(const std::string& root);

// Whether `path` names a folder (a symbolic link to one included: a folder
// named on the command line is walked).
bool IsFolder(const std::string& path);

}  // namespace cartola
