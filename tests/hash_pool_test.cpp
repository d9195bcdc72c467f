// The hashing pool: every job's ranges get the sums a plain one-thread pass
// gives them, whatever the number of threads and whichever job is taken first.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "database/hash_pool.h"
#include "database/rom_checksums.h"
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
      const std::vector<RangeSums> sums = HashPoolTake(pool, jobs[i]).Sums;
      ASSERT_EQ(sums.size(), ranges.size());
      for (size_t r = 0; r < ranges.size(); ++r) {
        const RomSums plain = SumsOf(images[i].data() + ranges[r].Offset, ranges[r].Length);
        EXPECT_EQ(sums[r].Crc, plain.Crc) << "image " << i << ", range " << r;
        EXPECT_EQ(Sha1Hex(sums[r].Sha), Sha1Hex(plain.Sha)) << "image " << i << ", range " << r;
      }
    }
  }
}

// Pieces read by the pool follow each other: the sums are those of the bytes
// joined; a piece that cannot be read whole fails its job alone.
TEST(HashPool, ReadsPiecesOfFilesOneAfterAnother) {
  TempDir dir;
  const Bytes prg = PatternBytes(20000, 1);
  const Bytes chr = PatternBytes(9000, 2);
  WriteFileBytes("a.prg", prg);
  WriteFileBytes("a.chr", chr);
  Bytes joined(prg.begin() + 512, prg.end());
  joined.insert(joined.end(), chr.begin(), chr.end());
  HashPool pool(2);
  const size_t whole =
      HashPoolRead(pool, {{"a.prg", 512, 20000 - 512}, {"a.chr", 0, 9000}}, {{0, joined.size()}, {0, 20000 - 512}});
  const size_t missing = HashPoolRead(pool, {{"a.prg", 0, 100}, {"none.chr", 0, 10}}, {{0, 110}});
  const size_t cutShort = HashPoolRead(pool, {{"a.chr", 8000, 1001}}, {{0, 1001}});
  const HashDone done = HashPoolTake(pool, whole);
  ASSERT_TRUE(done.Read);
  EXPECT_EQ(Sha1Hex(done.Sums[0].Sha), Sha1Hex(SumsOf(joined.data(), joined.size()).Sha));
  EXPECT_EQ(done.Sums[1].Crc, SumsOf(joined.data(), 20000 - 512).Crc);
  EXPECT_FALSE(HashPoolTake(pool, missing).Read);
  EXPECT_FALSE(HashPoolTake(pool, cutShort).Read);
}

// Jobs added together are numbered one after another, each with its own
// file's sums; one taken without waiting is there once done, and once only.
TEST(HashPool, JobsAddedTogetherAreNumberedInARow) {
  TempDir dir;
  std::vector<HashRead> reads;
  for (int i = 0; i < 9; ++i) {
    const std::string name = "f" + std::to_string(i);
    WriteFileBytes(name, PatternBytes(3000 + i, static_cast<uint8_t>(i)));
    reads.push_back({{{name, 0, 3000 + i}}, {{0, static_cast<size_t>(3000 + i)}}});
  }
  HashPool pool(3);
  const size_t before = HashPoolReadAll(pool, {reads.back()});
  const size_t first = HashPoolReadAll(pool, reads);
  EXPECT_EQ(first, before + 1);
  for (int i = 0; i < 9; ++i) {
    HashDone done;
    while (!HashPoolTryTake(pool, first + i, done)) std::this_thread::yield();
    ASSERT_TRUE(done.Read);
    const Bytes bytes = PatternBytes(3000 + i, static_cast<uint8_t>(i));
    EXPECT_EQ(done.Sums.at(0).Crc, SumsOf(bytes.data(), bytes.size()).Crc) << i;
    EXPECT_FALSE(HashPoolTryTake(pool, first + i, done));
  }
  EXPECT_TRUE(HashPoolTake(pool, before).Read);
}

}  // namespace

}  // namespace cartola
