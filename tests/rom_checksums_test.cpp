// SHA-1 against the FIPS 180 test vectors, fed whole and in pieces; CRC32 of
// the check string; where the ROM data of each layout lies.
#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "database/crc32.h"
#include "database/rom_checksums.h"
#include "image/sha1.h"
#include "support/test_files.h"

namespace cartola {

namespace {

std::string Sha1OfText(const std::string& text, size_t piece) {
  Sha1 sha;
  for (size_t at = 0; at < text.size(); at += piece)
    Sha1Update(sha, reinterpret_cast<const uint8_t*>(text.data()) + at, std::min(piece, text.size() - at));
  return Sha1Hex(Sha1Finish(sha));
}

TEST(Sha1, FipsVectorsWholeAndInPieces) {
  struct Case {
    std::string Text;
    const char* Digest;
  };
  const Case cases[] = {
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  for (const Case& c : cases)
    for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{1000}, c.Text.size() + 1})
      EXPECT_EQ(Sha1OfText(c.Text, piece), c.Digest) << c.Text.size() << " bytes in pieces of " << piece;
}

// The processor's SHA instructions and the portable code give the same
// state over many blocks.
TEST(Sha1, HardwareAndPortableBlocksAgree) {
  if (!Sha1HasHardware()) GTEST_SKIP() << "no SHA instructions on this processor";
  const Bytes blocks = PatternBytes(64 * 1000, 5);
  for (size_t count : {size_t{1}, size_t{2}, size_t{1000}}) {
    uint32_t hardware[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    uint32_t portable[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    Sha1Blocks(hardware, blocks.data(), count, true);
    Sha1Blocks(portable, blocks.data(), count, false);
    EXPECT_EQ(std::vector<uint32_t>(hardware, hardware + 5), std::vector<uint32_t>(portable, portable + 5)) << count;
  }
}

// Messages hashed side by side, added while others are under way, give
// each its own digest, whatever their lengths.
TEST(Sha1, LanesGiveEachMessageItsDigest) {
  const Bytes bytes = PatternBytes(200000, 3);
  const size_t counts[] = {0, 1, 63, 64, 65, 1000, 150000, 70000, 5, 128, 4096, 100, 64 * 1000 + 7};
  Sha1Lanes lanes;
  std::vector<std::pair<size_t, Sha1Digest>> done;
  for (size_t i = 0; i < std::size(counts); ++i) {
    Sha1LanesAdd(lanes, bytes.data() + i, counts[i], i);
    Sha1LanesRun(lanes, false, done);
    EXPECT_LT(lanes.Messages.size(), Sha1LaneCount);
  }
  Sha1LanesRun(lanes, true, done);
  ASSERT_EQ(done.size(), std::size(counts));
  for (const auto& [tag, digest] : done) {
    Sha1 sha;
    Sha1Update(sha, bytes.data() + tag, counts[tag]);
    EXPECT_EQ(Sha1Hex(digest), Sha1Hex(Sha1Finish(sha))) << counts[tag] << " bytes";
  }
}

TEST(RomChecksums, Crc32OfTheCheckString) {
  const std::string check = "123456789";
  EXPECT_EQ(CrcHex(SumsOf(reinterpret_cast<const uint8_t*>(check.data()), check.size()).Crc), "CBF43926");
}

// The carry-less multiply and zlib give the same CRC32 at every length
// around the 16- and 64-byte steps of the folding, from any start and offset.
TEST(RomChecksums, Crc32HardwareAgreesWithZlib) {
  if (!Crc32HasHardware()) GTEST_SKIP() << "no carry-less multiply on this processor";
  const Bytes bytes = PatternBytes(70000, 7);
  for (size_t count : {size_t{0}, size_t{15}, size_t{63}, size_t{64}, size_t{65}, size_t{79}, size_t{80}, size_t{127},
                       size_t{128}, size_t{129}, size_t{1000}, size_t{65536}, size_t{69990}})
    for (size_t offset : {size_t{0}, size_t{1}, size_t{9}})
      for (uint32_t start : {0u, 0xCBF43926u}) {
        EXPECT_EQ(Crc32With(start, bytes.data() + offset, count, true),
                  Crc32With(start, bytes.data() + offset, count, false))
            << count << " at " << offset;
      }
}

// The ROM of an iNES file is found by its size alone, whatever its header says.
TEST(RomChecksums, InesRomDataLessTrainerAndTitleAsTheSizeShows) {
  TempDir dir;
  struct Case {
    bool Trainer;
    bool Title;
    uint8_t Flags6;  // what the header claims
  };
  const Case cases[] = {{false, false, 0x04}, {true, false, 0x00}, {false, true, 0x04}, {true, true, 0x00}};
  const Bytes rom = PatternBytes(16384 + 8192, 9);
  for (const Case& c : cases) {
    Bytes file = {0x4E, 0x45, 0x53, 0x1A, 1, 1, c.Flags6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (c.Trainer) file.insert(file.end(), 512, 0xEE);
    file.insert(file.end(), rom.begin(), rom.end());
    if (c.Title) {
      const Bytes title = TitleBlockOf("Title");
      file.insert(file.end(), title.begin(), title.end());
    }
    WriteFileBytes("game.nes", file);
    ImageInfo info;
    info.FileName = "game.nes";
    info.Format = FormatInes;
    info.FileSize = static_cast<int32_t>(file.size());
    RomSums sums;
    std::vector<uint8_t> kept;
    const std::vector<RomCandidate> candidates = RomCandidatesOf(info);
    const auto bySize = std::find_if(candidates.begin(), candidates.end(),
                                     [](const RomCandidate& candidate) { return candidate.Kind == RomBySize; });
    ASSERT_NE(bySize, candidates.end());
    ASSERT_TRUE(ReadRomSums(bySize->Pieces, sums, &kept));
    EXPECT_EQ(kept, rom) << "trainer " << c.Trainer << " title " << c.Title;
    EXPECT_EQ(sums.Crc, SumsOf(rom.data(), rom.size()).Crc);
    EXPECT_EQ(sums.Bytes, static_cast<int64_t>(rom.size()));
  }
}

}  // namespace

}  // namespace cartola
