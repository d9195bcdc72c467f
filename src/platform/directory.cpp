#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace cartola {

namespace {

// A regular file, or a symbolic link that ends at one. Entries whose type the
// directory does not tell are looked up.
bool IsPlainFile(int directory, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status;
  if (fstatat(directory, entry.d_name, &status, 0) != 0) return false;
  return S_ISREG(status.st_mode);
}

void ReadCurrentDirectory(DirectorySearch& search) {
  search.Names.clear();
  search.Offsets.clear();
  search.Next = 0;
  DIR* directory = opendir(".");
  if (!directory) return;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    if (!IsPlainFile(dirfd(directory), *entry)) continue;
    search.Offsets.push_back(static_cast<uint32_t>(search.Names.size()));
    search.Names.append(entry->d_name);
    search.Names.push_back('\0');
  }
  closedir(directory);
  const char* names = search.Names.data();
  // strcmp compares as unsigned bytes: the byte order of the names.
  std::sort(search.Offsets.begin(), search.Offsets.end(),
            [names](uint32_t a, uint32_t b) { return std::strcmp(names + a, names + b) < 0; });
}

}  // namespace

bool FindFirstFile(DirectorySearch& search, std::string& name) {
  ReadCurrentDirectory(search);
  return FindNextFile(search, name);
}

bool FindNextFile(DirectorySearch& search, std::string& name) {
  if (search.Next >= search.Offsets.size()) return false;
  name = search.Names.data() + search.Offsets[search.Next++];
  return true;
}

}  // namespace cartola
