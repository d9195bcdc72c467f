// The hashing pool: every job's ranges get the sums a plain one-thread pass
// gives them, whatever the number of threads and whichever job is taken first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/hash_pool.h"
#include "image/rom_checksums.h"
#include "support/test_files.h"

namespace cartola {

namespace {

TEST(HashPool, EachRangeGetsItsOwnSumsTakenInAnyOrder) {
  // Whole, in part, overlapping, empty and not a whole number of blocks.
  const std::vector<HashRange> ranges = {{0, 40000}, {0, 32768}, {32768, 7232}, {100, 0}, {1, 63}};
  for (size_t threads : {1, 3, 0}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    std::vector<Bytes> images;
    for (int i = 0; i < 20; ++i) images.push_back(PatternBytes(40000, static_cast<uint8_t>(i)));
    HashPool pool(threads);
    std::vector<size_t> jobs;
    for (const Bytes& image : images) jobs.push_back(HashPoolAdd(pool, image.data(), ranges));
    for (size_t i = images.size(); i-- > 0;) {
      const std::vector<RangeSums> sums = HashPoolTake(pool, jobs[i]);
      ASSERT_EQ(sums.size(), ranges.size());
      for (size_t r = 0; r < ranges.size(); ++r) {
        const RomSums plain = SumsOf(images[i].data() + ranges[r].Offset, ranges[r].Length);
        EXPECT_EQ(sums[r].Crc, plain.Crc) << "image " << i << ", range " << r;
        EXPECT_EQ(Sha1Hex(sums[r].Sha), Sha1Hex(plain.Sha)) << "image " << i << ", range " << r;
      }
    }
  }
}

}  // namespace

}  // namespace cartola
