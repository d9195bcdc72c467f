// The floor of reading a collection: every file of a directory (and, with
// -r, of its folders, each as it is met) opened, read whole into one 1 MB
// buffer and closed: in the directory's own order, or with -r in name order
// folder by folder, as the report's walk takes them. Nothing is hashed.
//
//   floor_read [-r] DIR
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

char Buffer[1 << 20];

long long ReadAll(const std::string& dir, bool deep) {
  DIR* listing = opendir(dir.c_str());
  if (!listing) {
    std::perror(dir.c_str());
    return 0;
  }
  std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
  while (const dirent* entry = readdir(listing))
    if (entry->d_name[0] != '.') entries.emplace_back(entry->d_name, entry->d_type == DT_DIR);
  closedir(listing);
  if (deep) std::sort(entries.begin(), entries.end());
  long long total = 0;
  for (const auto& [name, folder] : entries) {
    const std::string path = dir + "/" + name;
    if (folder) {
      if (deep) total += ReadAll(path, deep);
      continue;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t n; (n = read(fd, Buffer, sizeof Buffer)) > 0;) total += n;
    close(fd);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const bool deep = argc == 3 && std::strcmp(argv[1], "-r") == 0;
  if (argc != 2 && !deep) {
    std::fprintf(stderr, "usage: floor_read [-r] DIR\n");
    return 2;
  }
  std::printf("%lld bytes\n", ReadAll(argv[argc - 1], deep));
  return 0;
}
