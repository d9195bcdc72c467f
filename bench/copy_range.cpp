// The floor of a tool's copy: the kernel's own copy (copy_file_range) of the
// same bytes to the same offsets, the work the copy cannot do with less. cp
// copies at equal offsets; the tools must shift the bytes behind a header,
// and the kernel's copy of shifted bytes costs more than of aligned ones.
//
//   copy_range SRC SRC_OFFSET COUNT DST DST_OFFSET [SRC SRC_OFFSET COUNT DST DST_OFFSET]...
//
// COUNT -1 copies to the source's end. Each target is created if missing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool CopyOne(const char* source, long fromOffset, long count, const char* target, long toOffset) {
  int in = open(source, O_RDONLY);
  int out = open(target, O_WRONLY | O_CREAT, 0644);
  struct stat st;
  if (in < 0 || out < 0 || fstat(in, &st) != 0) {
    std::perror("copy_range");
    return false;
  }
  off_t from = fromOffset, to = toOffset;
  const off_t end = count < 0 ? st.st_size : from + count;
  while (from < end) {
    ssize_t n = copy_file_range(in, &from, out, &to, static_cast<size_t>(end - from), 0);
    if (n <= 0) {
      std::perror("copy_file_range");
      return false;
    }
  }
  close(in);
  return close(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || (argc - 1) % 5 != 0) {
    std::fprintf(stderr, "usage: copy_range SRC SRC_OFFSET COUNT DST DST_OFFSET [...]\n");
    return 2;
  }
  for (int i = 1; i < argc; i += 5)
    if (!CopyOne(argv[i], std::atol(argv[i + 1]), std::atol(argv[i + 2]), argv[i + 3], std::atol(argv[i + 4])))
      return 1;
  return 0;
}
