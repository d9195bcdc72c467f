// Images inside archives: the reader and its bounds on archives the test
// makes with libarchive's writer, and the tools on them in-process: the
// only image viewed, d and the walks reading members and never writing
// them, and every writing tool refusing an archive or a member.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/archive_reader.h"
#include "image/image_bytes.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "support/database_fixture.h"
#include "support/file_snapshot.h"
#include "support/in_process.h"
#include "support/test_files.h"
#include "tools/json_text.h"

namespace cartola {

namespace {

// Builds zip, 7z and gzip archives in a temporary directory and checks what the archive reader
// lists, unpacks or refuses, then what the tools do when a path names an archive or a member.
// WriteArchive makes the well-formed files; MarkedEncrypted, DeclaringLess and direct byte edits
// turn copies of them into bad ones. The tool tests go through ExitOf, which runs a tool
// in-process and leaves its screen behind for ScreenHas. Contents read before a run and compared
// after it show which files were left alone.
struct Member {
  std::string Name;
  Bytes Data;
};

// StoredZip is a zip with compression turned off, so a member's bytes stand in the file as they
// are and a test can reach one by its offset. Gz is a single packed stream with no member table.
enum class Kind { Zip, StoredZip, SevenZip, Gz };

// Writes an archive of `members` (a .gz: the first alone).
void WriteArchive(const std::string& path, Kind kind, const std::vector<Member>& members) {
  struct archive* archive = archive_write_new();
  if (kind == Kind::Zip || kind == Kind::StoredZip) archive_write_set_format_zip(archive);
  // The option is addressed to the zip format by its prefix, so that format must already be set.
  if (kind == Kind::StoredZip) archive_write_set_options(archive, "zip:compression=store");
  if (kind == Kind::SevenZip) archive_write_set_format_7zip(archive);
  if (kind == Kind::Gz) {
    archive_write_add_filter_gzip(archive);
    archive_write_set_format_raw(archive);
  }
  // ASSERT_EQ needs a function returning void, which is why this helper hands nothing back; a
  // failure ends the helper, not the test that called it.
  ASSERT_EQ(archive_write_open_filename(archive, path.c_str()), ARCHIVE_OK);
  for (const Member& member : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.Name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size must be on the entry before its header is written, and the data call below has to
    // deliver just as many bytes.
    archive_entry_set_size(entry, static_cast<la_int64_t>(member.Data.size()));
    ASSERT_EQ(archive_write_header(archive, entry), ARCHIVE_OK);
    ASSERT_EQ(archive_write_data(archive, member.Data.data(), member.Data.size()),
              static_cast<la_ssize_t>(member.Data.size()));
    archive_entry_free(entry);
    // The raw format takes one entry, so the other members are skipped; this lets a test pass the
    // same list for every kind.
    if (kind == Kind::Gz) break;
  }
  // Closing writes the directory that a zip or 7z keeps at its end, so the file is complete only
  // after this.
  archive_write_close(archive);
  archive_write_free(archive);
}

// The offsets of every local and central header of a zip.
std::vector<size_t> ZipHeaders(const Bytes& zip, uint8_t kind) {
  std::vector<size_t> offsets;
  // Signatures are P, K and two consecutive numbers: kind 3 finds PK 03 04, the local headers, and
  // kind 1 finds PK 01 02, the central ones. Adding 4 to i, rather than taking 4 from the unsigned
  // size, keeps input shorter than 4 bytes from wrapping round.
  for (size_t i = 0; i + 4 <= zip.size(); ++i)
    if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == kind && zip[i + 3] == kind + 1) offsets.push_back(i);
  return offsets;
}

// A zip whose members say they are encrypted (general purpose bit 0).
Bytes MarkedEncrypted(Bytes zip) {
  // The flag word is 6 bytes into a local header but 8 into a central one, which has one more
  // version field in front. Both copies are set so that the two headers agree.
  for (size_t at : ZipHeaders(zip, 3)) zip[at + 6] |= 1;
  for (size_t at : ZipHeaders(zip, 1)) zip[at + 8] |= 1;
  return zip;
}

// A zip whose members declare 100 bytes unpacked, whatever they hold.
Bytes DeclaringLess(Bytes zip) {
  // The unpacked size is a little-endian 32-bit field, at 22 in a local header and 24 in a central
  // one. Zeroing the upper three bytes makes it 100 whatever stood there.
  for (size_t at : ZipHeaders(zip, 3)) zip[at + 22] = 100, zip[at + 23] = zip[at + 24] = zip[at + 25] = 0;
  for (size_t at : ZipHeaders(zip, 1)) zip[at + 24] = 100, zip[at + 25] = zip[at + 26] = zip[at + 27] = 0;
  return zip;
}

// The tool's exit code arrives as a ProgramStop exception. A tool that returns without stopping
// gives -1, which none of the tests expects, so it cannot pass as a normal end.
int ExitOf(const std::vector<std::string>& arguments, const std::string& keys = "") {
  StartInProcess(arguments, keys);
  try {
    RunNamedTool();
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
  return -1;
}

// Searches the screen as it is at the time of the call, so it belongs right after the ExitOf whose
// output it checks.
bool ScreenHas(const std::string& text) { return ScreenAsPlainText().find(text) != std::string::npos; }

// The variable stays set in the process, so this must come before the ExitOf whose tool needs the
// database.
void SetDatabase(const std::string& path, const std::vector<GameFixture>& games) {
  WriteFileText(path, DatabaseXml(games));
  setenv("CARTOLA_DATABASE", path.c_str(), 1);
}

// Images of the default game: one matching its entry, one differing.
struct Games {
  Bytes Match = ImageOf(GameFixture{}, MatchingHeader());
  Bytes Differs;
  Games() {
    Bytes wrong = MatchingHeader();
    // Byte 6 of an iNES header holds the low mapper bits, the battery bit and the mirroring bit.
    // Clearing it makes all three differ at once, which is the Mapper, Mirroring and Battery text
    // the report test expects.
    wrong[6] = 0x00;
    Differs = ImageOf(GameFixture{}, wrong);
  }
};

TEST(ArchiveReader, EveryKindListsAndUnpacksItsMembers) {
  TempDir dir;
  const Bytes one = MakeInes({}), two = PatternBytes(3000, 7);
  const std::vector<Member> members = {{"a.nes", one}, {"sub/b.bin", two}, {"inner.zip", two}};
  struct Case {
    const char* Name;
    Kind Type;
    std::vector<std::string> Listed;
  };
  // The .gz holds only the first member, and its listed name comes from the file, not from a.nes:
  // game.nes.gz gives game.nes.
  const Case cases[] = {{"set.zip", Kind::Zip, {"a.nes", "sub/b.bin"}},
                        {"set.7z", Kind::SevenZip, {"a.nes", "sub/b.bin"}},
                        {"game.nes.gz", Kind::Gz, {"game.nes"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteArchive(c.Name, c.Type, members);
    std::vector<std::string> listed;
    std::string problem;
    ASSERT_TRUE(ListArchive(c.Name, listed, problem)) << problem;
    EXPECT_EQ(listed, c.Listed);  // the nested archive is not opened
    std::vector<uint8_t> bytes;
    ArchiveFound found;
    ASSERT_TRUE(UnpackMember(c.Name, c.Listed[0], bytes, found, problem)) << problem;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), one);
    FileError failure = FileOk;
    // Reads the same member through the ARCHIVE#MEMBER form of a path; Size must be the unpacked
    // length.
    auto member = OpenImageBytes(std::string(c.Name) + "#" + c.Listed[0], failure);
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->InArchive);
    EXPECT_EQ(member->Size, static_cast<int64_t>(one.size()));
  }
  // A file whose own name holds a # is that file.
  WriteFileBytes("set.zip#a.nes", two);
  FileError failure = FileOk;
  auto file = OpenImageBytes("set.zip#a.nes", failure);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->InArchive);
  // set.zip with its a.nes is still here from the first case, so both readings of the name are
  // possible. The 3000 bytes of the plain file tell which one was taken.
  EXPECT_EQ(file->Size, 3000);
}

// A walk keeps the archive open between members; what it unpacks must be
// what a fresh read finds: any order, the first entry of a name, a file
// changed since read anew.
TEST(ArchiveReader, AKeptArchiveAnswersAsAFreshReadDoes) {
  TempDir dir;
  const Bytes first = PatternBytes(2000, 1), second = PatternBytes(3000, 2), later = PatternBytes(4000, 3);
  // The two entries named a.nes have different lengths, 2000 and 4000 bytes, so a wrong pick
  // shows. Asking for b.nes first, below, moves the reader past the right one.
  WriteArchive("set.7z", Kind::SevenZip, {{"a.nes", first}, {"b.nes", second}, {"a.nes", later}});
  // Must stay in scope through all the unpacking below, or the test would no longer cover an
  // archive kept open.
  const ArchiveKeptOpen keptOpen;
  auto unpacked = [](const std::string& member, std::string& problem) {
    std::vector<uint8_t> bytes;
    ArchiveFound found;
    if (!UnpackMember("set.7z", member, bytes, found, problem)) return Bytes{};
    return Bytes(bytes.begin(), bytes.end());
  };
  std::string problem;
  EXPECT_EQ(unpacked("b.nes", problem), second);
  EXPECT_EQ(unpacked("a.nes", problem), first);  // behind the reader, and the first of its name
  // Replaces the file while keptOpen is still alive; b.nes goes from 3000 to 4000 bytes, so an
  // answer from the old contents would differ.
  WriteArchive("set.7z", Kind::SevenZip, {{"a.nes", first}, {"b.nes", later}});
  EXPECT_EQ(unpacked("b.nes", problem), later);
  EXPECT_EQ(unpacked("c.nes", problem), Bytes{});
  // The lambda gives empty Bytes for any failure, so the message is what shows that the member was
  // not found.
  EXPECT_EQ(problem, "no member c.nes");
}

TEST(ArchiveReader, BadArchivesAndMembersAreRefusedWithWhy) {
  TempDir dir;
  WriteArchive("good.zip", Kind::Zip, {{"a.nes", MakeInes({})}});
  const Bytes good = ReadFileBytes("good.zip");
  // Half of the file keeps its start but loses the central directory, which a zip has at its end.
  WriteFileBytes("cut.zip", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  WriteFileBytes("locked.zip", MarkedEncrypted(good));
  WriteFileBytes("less.zip", DeclaringLess(good));
  // One byte over the bound. Zeros pack so well that the archive itself stays small.
  WriteArchive("bomb.zip", Kind::Zip, {{"a.nes", Bytes(static_cast<size_t>(MostMemberBytes) + 1, 0)}});
  WriteFileBytes("plain.zip", PatternBytes(5000, 3));
  WriteArchive("flipped.zip", Kind::StoredZip, {{"a.nes", MakeInes({})}});
  Bytes flipped = ReadFileBytes("flipped.zip");
  // A local header has 30 fixed bytes, then the 5 of the name a.nes; 100 further on lies in the
  // image, because this zip is stored and not packed.
  flipped[ZipHeaders(flipped, 3)[0] + 30 + 5 + 100] ^= 0xFF;  // a byte of the stored data: its checksum fails
  WriteFileBytes("flipped.zip", flipped);
  struct Case {
    const char* Name;
    const char* Problem;  // "" any
  };
  const Case cases[] = {{"cut.zip", ""},
                        {"plain.zip", ""},
                        {"locked.zip", "encrypted"},
                        {"less.zip", ""},
                        {"flipped.zip", ""},
                        {"bomb.zip", "over 64 MB unpacked"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> members;
    std::string problem;
    std::vector<uint8_t> bytes;
    ArchiveFound found;
    // A bad archive may fail in the listing or only in the unpacking. The chain stops at the first
    // failure and leaves its message in problem; the test for an empty list guards members[0].
    const bool unpacked = ListArchive(c.Name, members, problem) && !members.empty() &&
                          UnpackMember(c.Name, members[0], bytes, found, problem);
    EXPECT_FALSE(unpacked);
    EXPECT_FALSE(problem.empty());
    if (*c.Problem) {
      EXPECT_EQ(problem, c.Problem);
    }
    // A refused member must leave no partial image with the caller, even when the fault shows only
    // after its data is read, as with a failed checksum.
    EXPECT_TRUE(bytes.empty());
  }
}

// An archive named alone is viewed only if it holds a single image. In one.zip, notes.txt does not
// count; two.7z has two candidates, so the tool lists them and exits with 1 until a member is
// named.
TEST(ArchiveTools, TheArchiveNamedViewsItsOnlyImage) {
  TempDir dir;
  WriteArchive("one.zip", Kind::Zip, {{"notes.txt", PatternBytes(40, 1)}, {"Game.nes", MakeInes({})}});
  WriteArchive("two.7z", Kind::SevenZip, {{"a.nes", MakeInes({})}, {"b.nes", MakeInes({})}});
  EXPECT_EQ(ExitOf({"one.zip"}), 0);
  EXPECT_TRUE(ScreenHas("one.zip#Game.nes"));
  EXPECT_EQ(ExitOf({"two.7z"}), 1);
  EXPECT_TRUE(ScreenHas("The archive holds 2 images; name one as two.7z#MEMBER:"));
  EXPECT_TRUE(ScreenHas("a.nes"));
  EXPECT_TRUE(ScreenHas("b.nes"));
  EXPECT_EQ(ExitOf({"w", "two.7z#b.nes"}), 0);
}

TEST(ArchiveTools, EveryWritingToolRefusesAnArchiveOrAMember) {
  TempDir dir;
  WriteArchive("set.zip", Kind::Zip, {{"a.nes", MakeInes({})}});
  const Bytes ines = MakeInes({});
  // The first 16 bytes of an iNES image are its header, used here as the header file given to the
  // o command.
  WriteFileBytes("h.hdr", Bytes(ines.begin(), ines.begin() + 16));
  const std::vector<std::vector<std::string>> commands = {
      {"e", "set.zip#a.nes"},          {"c", "set.zip#a.nes"}, {"s", "set.zip"},          {"j", "set.zip#a.nes"},
      {"o", "set.zip#a.nes", "h.hdr"}, {"v", "set.zip"},       {"l", "set.zip#list.txt"}, {"d:l", "set.zip"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    // The snapshot is of the whole directory, so a stray new file fails the test as a changed
    // archive does.
    const auto before = SnapshotTree(".");
    EXPECT_EQ(ExitOf(command), 1);
    EXPECT_TRUE(ScreenHas("Cannot write into an archive: " + command[1]));
    EXPECT_EQ(SnapshotTree("."), before);
  }
}

TEST(ArchiveTools, TheDatabaseToolsReadMembersAndNeverWriteThem) {
  TempDir dir;
  SetDatabase(MakeFreshDirectory("cartola-db") + "/nes20db.xml", {GameFixture{}});
  const Games games;
  std::filesystem::create_directories("roms/B");
  WriteArchive("roms/B/pair.zip", Kind::Zip,
               {{"differs.nes", games.Differs}, {"match.nes", games.Match}, {"raw.bin", RomOf(GameFixture{})}});
  WriteArchive("roms/one.nes.gz", Kind::Gz, {{"x", games.Differs}});
  // Forty bytes that are no 7z archive: they must turn the exit code to 1 without keeping the
  // other files out of the report.
  WriteFileBytes("roms/cut.7z", Bytes(40, 0x37));
  WriteFileBytes("roms/plain.nes", games.Differs);
  const Bytes pair = ReadFileBytes("roms/B/pair.zip"), gz = ReadFileBytes("roms/one.nes.gz");
  const auto before = SnapshotTree("roms");

  EXPECT_EQ(ExitOf({"d", "roms/B/pair.zip#differs.nes"}, "\r"), 3);
  EXPECT_TRUE(ScreenHas("The image is inside an archive: NOT changed."));
  EXPECT_EQ(SnapshotTree("roms"), before);

  // Taken over the ROM without its header, so the images with a right header, a wrong one and none
  // all show the same checksum in the report.
  const std::string crc = CrcHex(SumsOf(RomOf(GameFixture{}).data(), RomOf(GameFixture{}).size()).Crc);
  const std::string entry = "\tTest\\Game (World).nes";
  const std::string differs =
      "\tdiffers" + entry + "\tMapper 0->1, Mirroring 0 (horizontal)->1 (vertical), Battery 0->1";
  EXPECT_EQ(ExitOf({"d:f", "report.txt", "roms"}, "\t\r\r"), 1);  // the damaged .7z fails the run
  // Paths are relative to roms, and the .gz member is one.nes although it was added as x. Only
  // plain.nes, a file of its own, gets the old and new header bytes and the word written; cut.7z
  // has no row.
  EXPECT_EQ(
      SystemLines("report.txt"),
      (std::vector<std::string>{"B/pair.zip#differs.nes\t" + crc + differs + "\tin archive: not written",
                                "B/pair.zip#match.nes\t" + crc + "\tmatch" + entry,
                                "B/pair.zip#raw.bin\t" + crc + "\theaderless" + entry + "\tin archive: not written",
                                "one.nes.gz#one.nes\t" + crc + differs + "\tin archive: not written",
                                "plain.nes\t" + crc + differs + "\told " + HexBytes(games.Differs.data(), 16) +
                                    "\tnew " + HexBytes(games.Match.data(), 16) + "\twritten"}));
  // The two images differ in the header alone, so after the rewrite the file must equal the
  // matching one byte for byte.
  EXPECT_EQ(ReadFileBytes("roms/plain.nes"), games.Match);
  EXPECT_EQ(ReadFileBytes("roms/B/pair.zip"), pair);
  EXPECT_EQ(ReadFileBytes("roms/one.nes.gz"), gz);
}

}  // namespace

}  // namespace cartola
