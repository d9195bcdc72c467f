// The image loader on a FIFO, which only POSIX has: refused, without blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/command_line.h"
#include "support/file_calls.h"
#include "support/test_files.h"

namespace cartola {

namespace {

TEST(LoadImageInfo, RefusesAFifoWithoutBlocking) {
  TempDir dir;
  mkfifo("pipe.nes", 0644);
  for (const char* name : {"pipe.nes", "pipe"}) ExpectNoImageAt(name);
}

}  // namespace

}  // namespace cartola
