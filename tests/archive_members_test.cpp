// A zip the test lays out byte by byte (stored members), read by whichever
// libarchive the build has: the system's, or on Windows the one compiled
// from source, so this suite runs under Wine too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/crc32.h"
#include "image/archive_reader.h"
#include "image/image_info.h"
#include "support/test_files.h"

namespace cartola {

namespace {

void Put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

struct StoredMember {
  std::string Name;
  Bytes Data;
};

// A zip of stored (uncompressed) members: local headers and data, the
// central directory, its end record.
Bytes StoredZip(const std::vector<StoredMember>& members) {
  Bytes zip;
  Bytes central;
  for (const StoredMember& member : members) {
    const uint32_t crc = Crc32(0, member.Data.data(), member.Data.size());
    const auto size = static_cast<uint32_t>(member.Data.size());
    const auto offset = static_cast<uint32_t>(zip.size());
    Put32(zip, 0x04034b50);
    for (uint32_t field : {20u, 0u, 0u, 0u, 0x21u}) Put16(zip, field);  // version, flags, stored, time, date
    Put32(zip, crc);
    Put32(zip, size);
    Put32(zip, size);
    Put16(zip, static_cast<uint32_t>(member.Name.size()));
    Put16(zip, 0);
    zip.insert(zip.end(), member.Name.begin(), member.Name.end());
    zip.insert(zip.end(), member.Data.begin(), member.Data.end());
    Put32(central, 0x02014b50);
    for (uint32_t field : {20u, 20u, 0u, 0u, 0u, 0x21u}) Put16(central, field);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, static_cast<uint32_t>(member.Name.size()));
    for (int i = 0; i < 4; ++i) Put16(central, 0);  // extra, comment, disk, internal attributes
    Put32(central, 0);                              // external attributes
    Put32(central, offset);
    central.insert(central.end(), member.Name.begin(), member.Name.end());
  }
  const auto centralOffset = static_cast<uint32_t>(zip.size());
  zip.insert(zip.end(), central.begin(), central.end());
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<uint32_t>(members.size()));
  Put16(zip, static_cast<uint32_t>(members.size()));
  Put32(zip, static_cast<uint32_t>(central.size()));
  Put32(zip, centralOffset);
  Put16(zip, 0);
  return zip;
}

TEST(ArchiveMembers, AZipsImageLoadsByItsHashName) {
  TempDir dir;
  InesFixture fixture;
  fixture.Chr = 1;
  const Bytes image = MakeInes(fixture);
  WriteFileBytes("Games.zip", StoredZip({{"notes.txt", PatternBytes(100, 1)}, {"sub/Game (World).nes", image}}));
  std::vector<std::string> members;
  std::string problem;
  ASSERT_TRUE(ListArchive("games.ZIP", members, problem)) << problem;  // found without regard to case
  EXPECT_EQ(members, (std::vector<std::string>{"notes.txt", "sub/Game (World).nes"}));
  ImageInfo info;
  info.FileName = "games.zip#sub/Game (World).nes";
  ASSERT_EQ(LoadImageFile(info), FileOk);
  EXPECT_EQ(info.Format, FormatInes);
  EXPECT_EQ(info.FileName, "Games.zip#sub/Game (World).nes");
  EXPECT_EQ(info.FileSize, static_cast<int32_t>(image.size()));
  EXPECT_EQ(info.ChrPages, 1);
  EXPECT_TRUE(info.InArchive);
  info = ImageInfo{};
  info.FileName = "Games.zip#missing.nes";
  EXPECT_NE(LoadImageFile(info), FileOk);
}

}  // namespace

}  // namespace cartola
