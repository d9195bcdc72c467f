// FileExists on the kinds of file only POSIX has.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "image/file_services.h"
#include "image/paths.h"
#include "support/test_files.h"

namespace cartola {

namespace {

TEST(FileExists, IsFalseForAFifoAndLeavesNoCodePending) {
  TempDir dir;
  mkfifo("pipe.nes", 0644);
  RecordFileError(5);
  EXPECT_FALSE(FileExists("pipe.nes"));
  EXPECT_FALSE(FileErrorPending());
}

}  // namespace

}  // namespace cartola
