// The open descriptors, as the process's own folder lists them.
#include "support/open_files.h"

#include <dirent.h>

namespace cartola {

int SystemHandleCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

}  // namespace cartola
