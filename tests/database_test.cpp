// The NES 2.0 database in-process: the reader and its refusals, the lookup,
// the header an entry describes, and tools d, d:l, d:f and d:f1 on the
// in-memory console with real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "database/database_header.h"
#include "database/nes_database.h"
#include "image/ines_layout.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "shell/startup.h"
#include "support/database_fixture.h"
#include "support/failing_file_system.h"
#include "support/file_snapshot.h"
#include "support/in_process.h"
#include "support/key_scripts.h"
#include "support/test_files.h"
#include "tools/database/database_steps.h"
#include "tools/database/rom_facts.h"
#include "tools/json_text.h"

namespace cartola {

namespace {

// File modes, hard links and symbolic links as POSIX has them; the Windows
// build, under Wine, has none of them.
#ifdef _WIN32
constexpr bool PosixFiles = false;
#else
constexpr bool PosixFiles = true;
#endif

// The value stays set for the whole process after a test ends, so each test that runs the program
// sets its own database first. An empty value removes the variable on Windows but leaves it
// defined and empty elsewhere.
void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// The program ends by throwing ProgramStop, which is caught here so that the test process lives
// on. A routine that simply returns gives -1, which no test expects, so a missing stop cannot pass
// for exit code 0.
int ExitCodeOf(void (*routine)()) {
  try {
    routine();
  } catch (const ProgramStop& stop) {
    return stop.ExitCode;
  }
  return -1;
}

// Runs the program in-process; its exit code.
int RunCartolaWith(const std::vector<std::string>& arguments, const std::string& keys = "") {
  // The arguments and the keys must be in place before the program starts, since it runs to its
  // end within the next call.
  StartInProcess(arguments, keys);
  return ExitCodeOf(RunCartola);
}

bool ScreenHas(const std::string& text) { return ScreenAsPlainText().find(text) != std::string::npos; }

// The text of the refusal, or an empty string when the text was accepted; the entries read are
// dropped.
std::string ParseFault(std::string text) {
  Database database;
  return ParseDatabase(text, database);
}

// For texts that must be accepted. A fault is recorded with EXPECT because ASSERT cannot be used
// in a function that returns a value; the test then goes on with what was read, so callers assert
// the number of entries before they index them.
Database Parsed(const std::vector<GameFixture>& games) {
  std::string text = DatabaseXml(games);
  Database database;
  EXPECT_EQ(ParseDatabase(text, database), "");
  return database;
}

// A directory with the database and the manual's stand-in.
struct DatabaseDir {
  TempDir Dir;
  std::string DatabasePath;
  // Writes the database into a directory of its own and points CARTOLA_DATABASE at it, so a later
  // run in the same test finds it. A test that loops builds a new one on each pass, which replaces
  // the path of the pass before.
  explicit DatabaseDir(const std::vector<GameFixture>& games = {GameFixture{}}) {
    DatabasePath = MakeFreshDirectory("cartola-db") + "/nes20db.xml";
    WriteFileText(DatabasePath, DatabaseXml(games));
    SetEnvironment("CARTOLA_DATABASE", DatabasePath);
  }
};

TEST(DatabaseReader, ReadsEachValueAsTheHeaderHoldsIt) {
  GameFixture game;
  game.Pcb = "mapper=\"1234\" submapper=\"5\" mirroring=\"4\" battery=\"1\"";
  game.Console = "type=\"1\" region=\"2\"";
  game.Other =
      "<prgram size=\"8192\"/><prgnvram size=\"2048\"/><chrram size=\"4096\"/><chrnvram size=\"16384\"/>"
      "<trainer size=\"512\" crc32=\"00000000\"/><vs hardware=\"3\" ppu=\"7\"/>"
      "<miscrom size=\"100\" crc32=\"00000000\" number=\"2\"/><expansion type=\"42\"/>";
  const Database database = Parsed({game});
  ASSERT_EQ(database.Entries.size(), 1u);
  const DatabaseEntry& entry = database.Entries[0];
  EXPECT_EQ(entry.Name, "Test\\Game (World).nes");
  // The fixture's PRG and CHR together: 32768 + 8192 = 40960. The 512 bytes of trainer and the 100
  // of miscellaneous ROM named above are not part of it.
  EXPECT_EQ(entry.RomBytes, 40960);
  EXPECT_EQ(entry.PrgRomBytes, 32768);
  EXPECT_EQ(entry.ChrRomBytes, 8192);
  EXPECT_EQ(entry.Mapper, 1234);
  EXPECT_EQ(entry.Submapper, 5);
  // Mirroring is kept as bits already in their places in header byte 6: code 4 becomes bit 3,
  // four-screen.
  EXPECT_EQ(entry.MirroringBits, 0x08);
  EXPECT_TRUE(entry.Battery);
  EXPECT_TRUE(entry.Trainer);
  EXPECT_EQ(entry.PrgRamBytes, 8192);
  EXPECT_EQ(entry.PrgNvramBytes, 2048);
  EXPECT_EQ(entry.ChrRamBytes, 4096);
  EXPECT_EQ(entry.ChrNvramBytes, 16384);
  EXPECT_EQ(entry.ConsoleType, 1);
  EXPECT_EQ(entry.Timing, 2);
  EXPECT_EQ(entry.VsHardware, 3);
  EXPECT_EQ(entry.VsPpu, 7);
  EXPECT_EQ(entry.MiscRoms, 2);
  EXPECT_EQ(entry.ExpansionDevice, 42);
}

TEST(DatabaseReader, MirroringOfEachMapper) {
  struct Case {
    int Mapper;
    const char* Code;
    uint8_t Bits;
  };
  const Case cases[] = {{0, "H", 0x00},  {0, "V", 0x01},   {4, "4", 0x08},  {30, "1", 0x08},
                        {30, "4", 0x09}, {218, "0", 0x08}, {218, "1", 0x09}};
  for (const Case& c : cases) {
    GameFixture game;
    game.Pcb = "mapper=\"" + std::to_string(c.Mapper) + "\" submapper=\"0\" mirroring=\"" + c.Code + "\" battery=\"0\"";
    const Database database = Parsed({game});
    ASSERT_EQ(database.Entries.size(), 1u);
    EXPECT_EQ(database.Entries[0].MirroringBits, c.Bits) << c.Mapper << " " << c.Code;
  }
}

// Every refusal names the line; none follows anything outside the text.
TEST(DatabaseReader, MalformedNamesTheLine) {
  GameFixture game;
  const std::string good = DatabaseXml({game});
  struct Case {
    std::string Text;
    std::string Fault;
  };
  GameFixture badCrc = game;
  badCrc.Pcb = "mapper=\"99999\" submapper=\"0\" mirroring=\"H\" battery=\"0\"";
  const Case cases[] = {
      {good.substr(0, good.size() - 12), "line 11: "},  // cut off inside </nes20db>
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE nes20db [<!ENTITY a \"aaaa\">]>\n<nes20db>&a;</nes20db>", "line "},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE nes20db SYSTEM \"/etc/passwd\">\n<nes20db/>",
       "line 2: a document type is not allowed"},
      {"<?xml version=\"1.0\"?>\n<other/>", "line 2: not an NES 2.0 database"},
      {DatabaseXml({game, badCrc}), "line 18: mapper=\"99999\" is not a number from 0 to 4095"},
      {"<nes20db>\n<game>\n<rom size=\"99999999999999999999\" crc32=\"00000000\"/></game></nes20db>", "line 3: size="},
      {"<nes20db>\n<game>\n<rom size=\"16\" crc32=\"XYZ\"/></game></nes20db>", "line 3: crc32 is not 8 hex digits"},
      {"<nes20db>\n<game>\n<prgrom size=\"16\"/></game></nes20db>", "line 2: <game> without <rom>"},
      {std::string(100000, '<'), "line 1: "},
  };
  for (const Case& c : cases) {
    const std::string fault = ParseFault(c.Text);
    // Only the beginning is compared, so a case can fix the line number and leave the rest of the
    // wording open. The text printed on failure is cut to 80 characters because one case is 100000
    // long.
    EXPECT_EQ(fault.substr(0, c.Fault.size()), c.Fault) << c.Text.substr(0, 80);
  }
}

// The reader hands one element at a time to the parser: markup that only
// looks like an entry's end does not end it.
TEST(DatabaseReader, CommentsCdataAndQuotedMarkupDoNotEndAnEntry) {
  GameFixture first;
  first.Name = "First </game> <game>";
  // The CDATA section holds a complete closing tag and the attribute a bare ">"; a reader that
  // searched for either without tracking where it stands would cut the first entry short.
  first.Other = "<prgnvram size=\"8192\"/><![CDATA[</game>]]><note text=\"a > b\"/>";
  GameFixture second;
  second.Name = "Second";
  const Database database = Parsed({first, second});
  // Exactly two: an early end would leave the rest of the first entry as stray text, and a missed
  // end would swallow the second.
  ASSERT_EQ(database.Entries.size(), 2u);
  EXPECT_EQ(database.Entries[0].Name, "First </game> <game>");
  EXPECT_EQ(database.Entries[1].Name, "Second");
}

// A database far larger than one read: every entry with its line, and a
// fault deep in the file named by its own line.
TEST(DatabaseReader, ManyEntriesAcrossReadsAndTheLineOfALateFault) {
  std::vector<GameFixture> games(2000);
  for (size_t i = 0; i < games.size(); ++i) games[i].Name = "Game " + std::to_string(i);
  const Database database = Parsed(games);
  ASSERT_EQ(database.Entries.size(), 2000u);
  for (size_t i : {size_t{0}, size_t{1499}, size_t{1999}})
    EXPECT_EQ(database.Entries[i].Line, int64_t(3 + i * 9)) << "each entry the line of its <game>";
  games[1500].Pcb = "mapper=\"5000\" submapper=\"0\" mirroring=\"H\" battery=\"0\"";
  // Two lines before the first <game>; nine lines each; <pcb> the seventh.
  const std::string fault = ParseFault(DatabaseXml(games));
  EXPECT_EQ(fault.substr(0, fault.find(':')), "line " + std::to_string(2 + 1500 * 9 + 7)) << fault;
}

TEST(DatabaseReader, WhatStandsAroundTheEntries) {
  struct Case {
    std::string Text;
    std::string Fault;  // "" accepted
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<nes20db/>\n<!-- end -->\n", ""},
      {"<nes20db>\n</nes20db>", ""},
      {"<nes20db>\ntext\n</nes20db>", "line 2: text between entries"},
      {"<nes20db/>\n<nes20db/>", "line 2: markup after </nes20db>"},
      {"<nes20db>\n<game>\n<rom size=\"1\" crc32=\"00000000\"/>\n</game>\n", "line 5: the file ends before </nes20db>"},
      {"<nes20db>\n<game>" + std::string(2 * 1024 * 1024, ' ') + "</game></nes20db>",
       "line 2: an element larger than 1 MB"},
      {"<nes20db>\n<game><rom size=\"1\" crc32=\"00000000\"/></gam></nes20db>", "line 2: "},
  };
  for (const Case& c : cases) {
    const std::string fault = ParseFault(c.Text);
    // An empty prefix would match every fault, so the accepted texts are compared with the whole
    // result instead.
    if (c.Fault.empty())
      EXPECT_EQ(fault, "") << c.Text.substr(0, 60);
    else
      EXPECT_EQ(fault.substr(0, c.Fault.size()), c.Fault) << c.Text.substr(0, 60);
  }
}

TEST(DatabaseReader, DeepNestingIsReadInBoundedTimeAndRefused) {
  std::string text = "<nes20db><game><rom size=\"1\" crc32=\"00000000\"/>";
  for (int i = 0; i < 200000; ++i) text += "<a>";
  const std::string fault = ParseFault(text);
  EXPECT_EQ(fault.substr(0, 7), "line 1:");
}

// Two entries with one CRC32 and size: the SHA-1 tells which.
TEST(DatabaseLookup, SameCrcToldApartBySha1) {
  GameFixture other;
  // Same ROM data as the plain fixture, hence the same CRC32 and size, and placed first in the
  // database: a lookup that stopped at the first CRC32 match would return this entry.
  other.Name = "Other";
  other.Sha = std::string(40, 'A');
  other.Pcb = "mapper=\"7\" submapper=\"0\" mirroring=\"H\" battery=\"0\"";
  GameFixture game;
  const Database database = Parsed({other, game});
  const Bytes rom = RomOf(game);
  const RomSums sums = SumsOf(rom.data(), rom.size());
  const DatabaseEntry* found = FindEntry(database, sums.Crc, sums.Bytes, sums.Sha);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Name, game.Name);
  // One byte more, or one bit of the CRC32 flipped, finds nothing even though the SHA-1 is right:
  // all three must agree.
  EXPECT_EQ(FindEntry(database, sums.Crc, sums.Bytes + 1, sums.Sha), nullptr);
  EXPECT_EQ(FindEntry(database, sums.Crc ^ 1, sums.Bytes, sums.Sha), nullptr);
}

TEST(DatabaseHeader, BuiltByteByByte) {
  struct Case {
    const char* Name;
    DatabaseEntry Entry;
    Bytes Header;
  };
  DatabaseEntry plain;
  plain.PrgRomBytes = 32768;
  plain.ChrRomBytes = 8192;
  plain.Mapper = 1;
  plain.MirroringBits = 0x01;
  plain.Battery = true;
  plain.PrgNvramBytes = 8192;
  DatabaseEntry wide = plain;
  wide.Mapper = 0x123;
  wide.Submapper = 4;
  wide.PrgRomBytes = int64_t{16384} * 0x123;
  wide.ChrRomBytes = 3 * 1024;  // no whole page: exponent form, 2^10 x 3
  wide.Trainer = true;
  wide.MirroringBits = 0x08;
  wide.PrgRamBytes = 8192;
  wide.ChrRamBytes = 100;  // rounds up to 128 bytes, shift 1
  wide.Timing = 1;
  wide.MiscRoms = 1;
  wide.ExpansionDevice = 0x2A;
  DatabaseEntry vs = plain;
  vs.ConsoleType = 1;
  vs.VsHardware = 2;
  vs.VsPpu = 5;
  DatabaseEntry extended = plain;
  extended.ConsoleType = 5;
  const Case cases[] = {
      {"plain", plain, {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0x08, 0, 0, 0x70, 0, 0, 0, 0, 0}},
      {"wide", wide, {0x4E, 0x45, 0x53, 0x1A, 0x23, 0x29, 0x3E, 0x28, 0x41, 0xF1, 0x77, 0x01, 1, 0, 1, 0x2A}},
      {"vs", vs, {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0x09, 0, 0, 0x70, 0, 0, 0x25, 0, 0}},
      {"extended", extended, {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0x0B, 0, 0, 0x70, 0, 0, 0x05, 0, 0}},
  };
  for (const Case& c : cases) {
    // The trainer bit is the file's: the wide case's goes into a file with one.
    const auto header = Nes2HeaderOf(c.Entry, c.Entry.Trainer);
    EXPECT_EQ(Bytes(header.begin(), header.end()), c.Header) << c.Name;
  }
}

// An iNES 1.0 header against an entry: what its bytes 7 to 9 say is
// compared, what only NES 2.0 says is added, never a difference.
TEST(DatabaseHeader, InesOneIsJudgedByWhatItCanSay) {
  struct Case {
    const char* Name;
    uint8_t Byte7, Byte8, Byte9;
    std::function<void(DatabaseEntry&)> Entry;
    std::string Differences;  // as the report says them
    std::string Adds;
  };
  const Case cases[] = {
      {"VS both", 0x01, 0, 0, [](DatabaseEntry& e) { e.ConsoleType = 1; }, "", ""},
      {"VS, entry NES", 0x01, 0, 0, [](DatabaseEntry&) {}, "Console type 1 (Vs. System)->0 (NES/Famicom)", ""},
      {"no VS bit, entry VS", 0x00, 0, 0, [](DatabaseEntry& e) { e.ConsoleType = 1; },
       "Console type 0 (NES/Famicom)->1 (Vs. System)", ""},
      {"extended console", 0x00, 0, 0, [](DatabaseEntry& e) { e.ConsoleType = 5; }, "", "NES 2.0 adds: Console type 5"},
      {"PAL, entry NTSC", 0x00, 0, 1, [](DatabaseEntry&) {}, "Timing 1 (PAL)->0 (NTSC)", ""},
      {"NTSC unsaid, entry Dendy", 0x00, 0, 0, [](DatabaseEntry& e) { e.Timing = 3; }, "", "NES 2.0 adds: Timing 3"},
      {"byte 8 agrees", 0x00, 2, 0, [](DatabaseEntry& e) { e.PrgNvramBytes = 16384; }, "", ""},
      {"byte 8 differs", 0x00, 2, 0, [](DatabaseEntry& e) { e.PrgNvramBytes = 8192; }, "PRG NVRAM 16384->8192", ""},
      {"byte 8 unsaid", 0x00, 0, 0, [](DatabaseEntry& e) { e.PrgNvramBytes = 8192; }, "",
       "NES 2.0 adds: PRG NVRAM 8192"},
      {"NES 2.0 only", 0x00, 0, 0,
       [](DatabaseEntry& e) {
         e.Submapper = 2;
         e.ChrNvramBytes = 8192;
         e.ExpansionDevice = 1;
       },
       "", "NES 2.0 adds: Submapper 2, CHR NVRAM 8192, Expansion 1"},
      {"trainer never", 0x00, 0, 0, [](DatabaseEntry& e) { e.Trainer = true; }, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const uint8_t header[16] = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x12, c.Byte7, c.Byte8, c.Byte9};
    ImageInfo info;
    info.Format = FormatInes;
    info.FileSize = 16 + 32768 + 8192;
    ReadInesHeader(info, header, info.FileSize);
    DatabaseEntry entry;
    entry.PrgRomBytes = 32768;
    entry.ChrRomBytes = 8192;
    entry.Mapper = 1;
    entry.Battery = true;
    c.Entry(entry);
    const Comparison comparison = CompareWithEntry(info, entry);
    EXPECT_TRUE(comparison.InesOne);
    EXPECT_EQ(DifferencesText(comparison.Differences), c.Differences);
    EXPECT_EQ(Nes2AddsText(comparison.Nes2Adds), c.Adds);
  }
}

// The iNES 1.0 form of an entry, where iNES 1.0 can state all of it.
TEST(DatabaseHeader, InesOneFormWhereTheEntryFitsIt) {
  struct Case {
    const char* Name;
    std::function<void(DatabaseEntry&)> Change;
    Bytes Header;  // empty: it does not fit
  };
  const Case cases[] = {
      {"plain", [](DatabaseEntry&) {}, {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"PAL PlayChoice-10",
       [](DatabaseEntry& e) {
         e.Timing = 1;
         e.ConsoleType = 2;
       },
       {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0x02, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"submapper", [](DatabaseEntry& e) { e.Submapper = 1; }, {}},
      {"mapper 256", [](DatabaseEntry& e) { e.Mapper = 256; }, {}},
      {"PRG inside a page", [](DatabaseEntry& e) { e.PrgRomBytes = 3072; }, {}},
      {"misc ROM", [](DatabaseEntry& e) { e.MiscRoms = 1; }, {}},
      {"VS PPU",
       [](DatabaseEntry& e) {
         e.ConsoleType = 1;
         e.VsPpu = 3;
       },
       {}},
      {"PRG NVRAM of 2 KB", [](DatabaseEntry& e) { e.PrgNvramBytes = 2048; }, {}},
      {"CHR RAM beside CHR ROM", [](DatabaseEntry& e) { e.ChrRamBytes = 8192; }, {}},
      {"Dendy", [](DatabaseEntry& e) { e.Timing = 3; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DatabaseEntry entry;
    entry.PrgRomBytes = 32768;
    entry.ChrRomBytes = 8192;
    entry.Mapper = 1;
    entry.MirroringBits = 0x01;
    entry.Battery = true;
    entry.PrgNvramBytes = 8192;
    c.Change(entry);
    std::array<uint8_t, 16> header{};
    const bool fits = InesOneHeaderOf(entry, false, header);
    EXPECT_EQ(fits, !c.Header.empty());
    if (fits) {
      EXPECT_EQ(Bytes(header.begin(), header.end()), c.Header);
    }
  }
}

// --- Tool d ------------------------------------------------------------------

TEST(CheckImage, RightHeaderMatches) {
  DatabaseDir dir;
  WriteFileBytes("game.nes", ImageOf(GameFixture{}, MatchingHeader()));
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 0);
  EXPECT_TRUE(ScreenHas("Check Image against the NES 2.0 Database"));
  EXPECT_TRUE(ScreenHas("Database  Test\\Game (World).nes"));
  EXPECT_TRUE(ScreenHas("The header matches the database."));
  // End scrolls the window to its last rows, the checksums.
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}, keys::End), 0);
  const Bytes rom = RomOf(GameFixture{});
  EXPECT_TRUE(ScreenHas("ROM       CRC32 " + CrcHex(SumsOf(rom.data(), rom.size()).Crc) + "  SHA-1 " +
                        Sha1Hex(SumsOf(rom.data(), rom.size()).Sha)));
}

// The screen row that holds `text`, 0 when none.
int RowWith(const std::string& text) {
  // Screen rows count from 1, which leaves 0 free to mean that no row holds the text. The topmost
  // match is returned.
  for (int row = 1; row <= 25; ++row)
    if (ScreenRowText(row).find(text) != std::string::npos) return row;
  return 0;
}

GameFixture VsGame() {
  GameFixture game;
  game.Console = "type=\"1\" region=\"0\"";
  // Assigning Other replaces all of the fixture's own text there, so the 8192 bytes of PRG NVRAM
  // that the header declares are named again.
  game.Other = "<prgnvram size=\"8192\"/><vs hardware=\"2\" ppu=\"5\"/>";
  return game;
}

// Must agree with VsGame in every field, type 1 in byte 7 and hardware 2 with PPU 5 in byte 13;
// otherwise a case that changes one byte would highlight further rows.
Bytes VsHeader() {
  Bytes header = MatchingHeader();
  header[7] = 0x09;
  header[13] = 0x25;
  return header;
}

// One header byte changed at a time: the one row of that field, highlighted.
TEST(CheckImage, EachDifferingFieldIsOneHighlightedRow) {
  struct Case {
    int Byte;
    uint8_t Value;
    std::string Row;
    bool Vs;
    int Highlighted = 1;  // the rows that differ
  };
  const Case cases[] = {
      {6, 0x23, "Mapper        2 -> 1", false},
      {8, 0x30, "Submapper     3 -> 0", false},
      {4, 0x01, "PRG size      16384 -> 32768", false},
      {5, 0x00, "CHR size      0 -> 8192", false},
      {6, 0x12, "Mirroring     0 horizontal -> 1 vertical", false},
      {6, 0x11, "Battery       0 no -> 1 yes", false},
      {10, 0x77, "PRG RAM       8192 -> 0", false},
      {10, 0x60, "PRG NVRAM     4096 -> 8192", false},
      {11, 0x07, "CHR RAM       8192 -> 0", false},
      {11, 0x70, "CHR NVRAM     8192 -> 0", false},
      {12, 0x01, "Timing        1 PAL -> 0 NTSC", false},
      {7, 0x0A, "Console type  2 PlayChoice-10 -> 0 NES/Famicom", false},
      {13, 0x35, "VS hardware   3 UniSystem: Super Xevious -> 2 UniSystem: TKO Boxing", true},
      {13, 0x24, "VS PPU        4 RP2C04-0003 -> 5 RP2C04-0004", true},
      {14, 0x01, "Misc ROMs     1 -> 0", false},
      {15, 0x01, "Expansion     1 standard controllers -> 0 unspecified", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    const GameFixture game = c.Vs ? VsGame() : GameFixture{};
    DatabaseDir dir({game});
    Bytes header = c.Vs ? VsHeader() : MatchingHeader();
    header[c.Byte] = c.Value;
    WriteFileBytes("game.nes", ImageOf(game, header));
    EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 3);
    const int row = RowWith(c.Row);
    ASSERT_NE(row, 0) << ScreenAsPlainText();
    EXPECT_EQ(CellAttr(3, row), 0x4F);  // white on red, inside the window's frame
    int highlighted = 0;
    for (int r = 1; r <= 22; ++r) highlighted += CellAttr(3, r) == 0x4F;
    EXPECT_EQ(highlighted, c.Highlighted) << "no other field's row";
    EXPECT_TRUE(ScreenHas("Image NOT changed."));
  }
}

// Every value the definition names, named: a row of two such values, header
// and database, fits the window's 76 columns, and no name holds the comma
// that separates a report's fields.
TEST(CheckImage, EveryNamedValueFitsADifferenceRow) {
  for (HeaderField field :
       {FieldMirroring, FieldConsoleType, FieldTiming, FieldVsHardware, FieldVsPpu, FieldExpansionDevice}) {
    for (int64_t value = 0; value < 64; ++value) {
      const std::string text = HeaderValueText(field, value);
      EXPECT_LE(14 + 2 * text.size() + 4, 76u) << text;
      EXPECT_NE(text, std::to_string(value)) << HeaderFieldOf(field).Label << " " << value << " has no name";
      EXPECT_EQ(text.find(','), std::string::npos) << text;
    }
  }
}

// Every field that can differ (all but the trainer, which is the dump's)
// differs in an NES 2.0 header whose table fills the banner: the window
// shows a few rows at a time, and the arrows bring every one of them into
// it while the question waits (then No).
TEST(CheckImage, WithEveryFieldDifferingEachRowIsScrolledIntoTheWindow) {
  DatabaseDir dir;
  // Mapper 2/3, 1 PRG page, no CHR, trainer, horizontal, no battery, Vs.
  // System (hardware 3, PPU 4), 16 KB PRG RAM, 8 KB CHR RAM and NVRAM, PAL,
  // one miscellaneous ROM, expansion device 1.
  const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 1, 0, 0x24, 0x09, 0x30, 0, 0x08, 0x77, 0x01, 0x34, 0x01, 0x01};
  const Bytes image = ImageOf(GameFixture{}, header);
  WriteFileBytes("game.nes", image);
  const char* const fields[] = {"Mapper ",      "Submapper ", "PRG size ",  "CHR size ",  "Mirroring ", "Battery ",
                                "PRG RAM ",     "PRG NVRAM ", "CHR RAM ",   "CHR NVRAM ", "Timing ",    "Console type ",
                                "VS hardware ", "VS PPU ",    "Misc ROMs ", "Expansion "};
  std::vector<bool> seen(std::size(fields), false);
  for (int downs = 0; downs <= 20; ++downs) {
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += keys::Down;
    EXPECT_EQ(RunCartolaWith({"d", "game.nes"}, keys + keys::Esc), 3);
    for (int row = 1; row <= 22; ++row)
      for (size_t f = 0; f < std::size(fields); ++f)
        if (ScreenRowText(row).find(std::string("\xE2\x94\x82 ") + fields[f]) == 0 && CellAttr(3, row) == 0x4F)
          seen[f] = true;
  }
  for (size_t f = 0; f < std::size(fields); ++f) EXPECT_TRUE(seen[f]) << fields[f];
  EXPECT_EQ(ReadFileBytes("game.nes"), image);
}

// A header wrong about the PRG size and the trainer, over data with a
// trainer and a title: the data is still found by its size.
TEST(CheckImage, FoundAlthoughTheHeaderLiesAboutSizesAndTrainer) {
  GameFixture game;
  game.Other = "<prgnvram size=\"8192\"/><trainer size=\"512\" crc32=\"00000000\"/>";
  DatabaseDir dir({game});
  Bytes header = {0x4E, 0x45, 0x53, 0x1A, 1, 1, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  WriteFileBytes("game.nes", ImageOf(game, header, true, true));
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 3);
  EXPECT_TRUE(ScreenHas("Database  Test\\Game (World).nes"));
  EXPECT_NE(RowWith("PRG size      16384 -> 32768"), 0);
  // The trainer is the dump's: no difference, but said.
  EXPECT_EQ(RowWith("Trainer       0 no -> "), 0);
  EXPECT_NE(RowWith("Trainer   in the file: a dump's, kept as it is"), 0);
  EXPECT_NE(RowWith("ROM data  as the file's size shows it"), 0);
}

TEST(CheckImage, NotInTheDatabase) {
  DatabaseDir dir;
  GameFixture other;
  other.Prg = PatternBytes(32768, 0x77);
  WriteFileBytes("game.nes", ImageOf(other, MatchingHeader()));
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 4);
  EXPECT_TRUE(ScreenHas("Not in the database."));
}

// An entry no header can state is never written: d names its line and why
// (exit 1, the image untouched), d:l reports it as a bad entry.
TEST(CheckImage, AnEntryNoHeaderCanStateIsRefusedWithItsLine) {
  struct Case {
    std::string Other;
    size_t PrgBytes;
    std::string Why;
  };
  const Case cases[] = {
      {"<prgnvram size=\"8192\"/><miscrom size=\"128\" number=\"1\"/>", 32768,
       "its ROM size (40960) is not PRG + CHR + miscellaneous ROM (41088)"},
      {"<prgnvram size=\"3\"/>", 32768, "PRG NVRAM size 3 is not 0 or 64 << n (n from 1 to 15)"},
      {"<chrram size=\"64\"/>", 32768, "CHR RAM size 64 is not 0 or 64 << n (n from 1 to 15)"},
      {"<prgram size=\"12288\"/>", 32768, "PRG RAM size 12288 is not 0 or 64 << n (n from 1 to 15)"},
      {"", 9216, "no header can state PRG ROM size 9216"},
      {"<miscrom size=\"0\" number=\"1\"/>", 32768, "miscellaneous ROM size 0 with number 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    GameFixture first;
    first.Prg = PatternBytes(16384, 0x44);  // another game before it: the entry's line is not 3
    GameFixture game;
    game.Other = c.Other;
    game.Prg = PatternBytes(c.PrgBytes, 0x11);
    DatabaseDir dir({first, game});
    const Bytes image = ImageOf(game, MatchingHeader());
    WriteFileBytes("game.nes", image);
    EXPECT_EQ(RunCartolaWith({"d", "game.nes"}, "\t\r"), 1);
    EXPECT_TRUE(ScreenHas("The database's entry (line 12) cannot be written as a header:")) << ScreenAsPlainText();
    EXPECT_TRUE(ScreenHas(c.Why + ".")) << ScreenAsPlainText();
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
    EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
    EXPECT_EQ(SystemLines("report.txt"),
              (std::vector<std::string>{"game.nes\t" + CrcHex(SumsOf(image.data() + 16, image.size() - 16).Crc) +
                                        "\tbad entry\tTest\\Game (World).nes\tline 12: " + c.Why}));
    EXPECT_TRUE(ScreenHas("1 image: 0 match, 0 differ, 0 unknown, 1 bad entry.")) << ScreenAsPlainText();
  }
}

// Yes writes the entry's header over bytes 0-15 and nothing else.
TEST(CheckImage, YesWritesExactlyTheSixteenBytes) {
  DatabaseDir dir;
  Bytes wrong = MatchingHeader();
  wrong[6] = 0x00;
  wrong[10] = 0x00;
  const Bytes before = ImageOf(GameFixture{}, wrong, false, true);
  WriteFileBytes("game.nes", before);
  // Tab moves from No to Yes and Enter confirms. Exit code 0 after the repair, where an image left
  // as it was gives 3.
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}, "\t\r"), 0);
  Bytes expected = before;
  const Bytes header = MatchingHeader();
  std::copy(header.begin(), header.end(), expected.begin());
  EXPECT_EQ(ReadFileBytes("game.nes"), expected);
  // A second run reads the file back from disk, so the written header is also judged by the
  // program's own comparison.
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 0);
  EXPECT_TRUE(ScreenHas("The header matches the database."));
}

TEST(CheckImage, NoEscAndEndOfInputNeverWrite) {
  // In turn: input that ends at once, Esc, Enter on the button selected at first, and two Tabs,
  // which go round both buttons back to No.
  for (const std::string keys : {"", "\x1b", "\r", "\t\t\r"}) {
    DatabaseDir dir;
    Bytes wrong = MatchingHeader();
    wrong[6] = 0x00;
    const Bytes before = ImageOf(GameFixture{}, wrong);
    WriteFileBytes("game.nes", before);
    EXPECT_EQ(RunCartolaWith({"d", "game.nes"}, keys), 3) << keys.size() << " keys";
    EXPECT_EQ(ReadFileBytes("game.nes"), before);
    EXPECT_TRUE(ScreenHas("Image NOT changed."));
  }
}

TEST(CheckImage, AReadOnlyImageIsNotOffered) {
  DatabaseDir dir;
  Bytes wrong = MatchingHeader();
  wrong[6] = 0x00;
  const Bytes before = ImageOf(GameFixture{}, wrong);
  WriteFileBytes("game.nes", before);
  MakeReadOnly("game.nes");
  // The keys that mean Yes elsewhere; had the box been opened, they would have accepted it.
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}, "\t\r"), 3);
  EXPECT_FALSE(ScreenHas("Write the database's header"));
  EXPECT_TRUE(ScreenHas("The image is read-only: NOT changed."));
  EXPECT_EQ(ReadFileBytes("game.nes"), before);
}

// An FFE image is looked up and compared in what its layout has (of the
// compared fields, none: its trainer is the dump's); never repaired.
TEST(CheckImage, FfeImageFoundButNotRepaired) {
  GameFixture game;
  game.Other = "<trainer size=\"512\" crc32=\"00000000\"/>";
  DatabaseDir dir({game});
  Bytes image = MakeFfe(0);
  const Bytes rom = RomOf(game);
  image.insert(image.end(), rom.begin(), rom.end());
  WriteFileBytes("game.ffe", image);
  EXPECT_EQ(RunCartolaWith({"d", "game.ffe"}, "\t\r"), 0);
  EXPECT_TRUE(ScreenHas("The header matches the database."));
  EXPECT_EQ(RowWith("Mapper  "), 0);
  EXPECT_EQ(ReadFileBytes("game.ffe"), image);
}

// A Pasofami set: its .prg less a trainer, then its .chr, compared in the
// fields a set has (sizes, mirroring, battery; its trainer is noted); never
// repaired.
TEST(CheckImage, PasofamiSetComparedInItsOwnFields) {
  GameFixture game;
  game.Pcb = "mapper=\"7\" submapper=\"0\" mirroring=\"V\" battery=\"0\"";
  DatabaseDir dir({game});
  const std::string prm = std::string("H") + std::string(13, ' ') + "E" +
                          "   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";
  WriteFileBytes("set.prm", Bytes(prm.begin(), prm.end()));
  Bytes prg = PatternBytes(512, 0x51);
  prg.insert(prg.end(), game.Prg.begin(), game.Prg.end());
  WriteFileBytes("set.prg", prg);
  WriteFileBytes("set.chr", game.Chr);
  EXPECT_EQ(RunCartolaWith({"d", "set.prm"}, "\t\r"), 3);
  EXPECT_TRUE(ScreenHas("Database  Test\\Game (World).nes")) << ScreenAsPlainText();
  EXPECT_NE(RowWith("Mirroring     0 horizontal -> 1 vertical"), 0);
  EXPECT_NE(RowWith("Battery       1 yes -> 0 no"), 0);
  EXPECT_EQ(RowWith("Trainer       1 yes -> "), 0);
  EXPECT_NE(RowWith("Trainer   in the file: a dump's, kept as it is"), 0);
  EXPECT_EQ(RowWith("Mapper  "), 0);
  EXPECT_FALSE(ScreenHas("Image NOT changed."));  // no repair was offered
  EXPECT_EQ(ReadFileBytes("set.prg"), prg);
}

TEST(CheckImage, MissingOrMalformedDatabaseIsAnErrorNamingWhere) {
  TempDir dir;
  WriteFileBytes("game.nes", ImageOf(GameFixture{}, MatchingHeader()));
  const std::string data = MakeFreshDirectory("cartola-xdg");
  // A path set by the variable is not replaced by another place when the file is missing: the
  // message names both the variable and the path.
  SetEnvironment("CARTOLA_DATABASE", data + "/none.xml");
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 1);
  EXPECT_TRUE(ScreenHas("CARTOLA_DATABASE")) << ScreenAsPlainText();
  EXPECT_TRUE(ScreenHas(data + "/none.xml")) << ScreenAsPlainText();

  // The user's data folder: XDG_DATA_HOME here, APPDATA on Windows.
#ifdef _WIN32
  const char* dataFolder = "APPDATA";
  const std::string place = data + "\\cartola\\nes20db.xml";
#else
  const char* dataFolder = "XDG_DATA_HOME";
  const std::string place = data + "/cartola/nes20db.xml";
#endif
  // With the variable emptied the program turns to the user's data folder. Nothing exists there
  // yet, so the first run must name the path it tried.
  SetEnvironment("CARTOLA_DATABASE", "");
  SetEnvironment(dataFolder, data);
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 1);
  EXPECT_TRUE(ScreenHas(place)) << ScreenAsPlainText();

  std::filesystem::create_directory(data + "/cartola");
  WriteFileText(place, "<?xml version=\"1.0\"?>\n<nes20db>\n<game>\n</nes20db>\n");
  EXPECT_EQ(RunCartolaWith({"d", "game.nes"}), 1);
  EXPECT_TRUE(ScreenHas("malformed")) << ScreenAsPlainText();
  EXPECT_TRUE(ScreenHas("line 4")) << ScreenAsPlainText();
}

// --- Tools d:l and d:f ---------------------------------------------------------

Bytes Joined(std::vector<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

struct Collection {
  // Declared first, so the directory and the database are ready before the constructor writes the
  // images by relative names. The bytes are kept in members for comparing the files after a run.
  DatabaseDir Dir;
  Bytes Match, Differs, Unknown, NoData;
  Collection() {
    Match = ImageOf(GameFixture{}, MatchingHeader());
    Bytes wrong = MatchingHeader();
    wrong[6] = 0x00;
    Differs = ImageOf(GameFixture{}, wrong);
    GameFixture other;
    // Half the PRG data the header declares, so size and CRC32 both miss the entry. The report
    // must still say unknown and not "no data".
    other.Prg = PatternBytes(16384, 0x99);
    Unknown = ImageOf(other, MatchingHeader());
    // A header with nothing after it: the report gives it the CRC32 00000000 and the status "no
    // data".
    NoData = MatchingHeader();
    WriteFileBytes("a.nes", Match);
    WriteFileBytes("b.nes", Differs);
    WriteFileBytes("c.nes", Unknown);
    WriteFileBytes("d.nes", NoData);
  }
};

std::string CrcOf(const Bytes& image) { return CrcHex(SumsOf(image.data() + 16, image.size() - 16).Crc); }

TEST(CheckDirectory, ReportLinesAndNothingWritten) {
  Collection c;
  EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
  const std::string name = "\tTest\\Game (World).nes";
  // Every line ends as the system's text files do (LF on POSIX), the last too.
  bool whole = false;
  EXPECT_EQ(SystemLines("report.txt", &whole),
            (std::vector<std::string>{"a.nes\t" + CrcOf(c.Match) + "\tmatch" + name,
                                      "b.nes\t" + CrcOf(c.Differs) + "\tdiffers" + name +
                                          "\tMapper 0->1, Mirroring 0 (horizontal)->1 (vertical), Battery 0->1",
                                      "c.nes\t" + CrcOf(c.Unknown) + "\tunknown\t", "d.nes\t00000000\tno data\t"}));
  EXPECT_TRUE(whole);
  EXPECT_EQ(ReadFileBytes("b.nes"), c.Differs);
  EXPECT_TRUE(ScreenHas("Report complete. 4 images: 1 match, 1 differ, 1 unknown."));
}

// Many images whose SHA-1 decides, hashed beside the walk: each line still
// in its image's place with its own entry and status.
TEST(CheckDirectory, ManyImagesHashedBesideTheWalkKeepTheirOrder) {
  std::vector<GameFixture> games(30);
  for (size_t i = 0; i < games.size(); ++i) {
    games[i].Name = "Game " + std::to_string(i);
    games[i].Prg = PatternBytes(32768 * (1 + i % 3), static_cast<uint8_t>(i));
  }
  DatabaseDir dir(games);
  std::vector<std::string> expected;
  for (size_t i = 0; i < games.size(); ++i) {
    Bytes header = MatchingHeader();
    header[4] = static_cast<uint8_t>(2 * (1 + i % 3));
    if (i % 4 == 1) header[6] = 0x00;  // wrong: differs
    const std::string name = "g" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".nes";
    WriteFileBytes(name, ImageOf(games[i], header));
    const bool differs = i % 4 == 1;
    expected.push_back(name + "\t" + CrcHex(SumsOf(RomOf(games[i]).data(), RomOf(games[i]).size()).Crc) +
                       (differs ? "\tdiffers\t" : "\tmatch\t") + games[i].Name +
                       (differs ? "\tMapper 0->1, Mirroring 0 (horizontal)->1 (vertical), Battery 0->1" : ""));
  }
  EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
  EXPECT_EQ(SystemLines("report.txt"), expected);
}

// A file there that cannot be read is left out of the report and fails the
// run, whichever step of the check it fails at.
TEST(CheckDirectory, AFileThatCannotBeReadIsLeftOutAndFailsTheRun) {
  MemoryDir memory;
  WriteFileText("db.xml", DatabaseXml({GameFixture{}}));
  SetEnvironment("CARTOLA_DATABASE", "db.xml");
  const Bytes match = ImageOf(GameFixture{}, MatchingHeader());
  for (const char* name : {"a.nes", "b.nes"}) WriteFileBytes(name, match);
  ASSERT_TRUE(memory.Files.SetReadable("b.nes", false));
  for (const char* tool : {"d:l", "d:f"}) {
    SCOPED_TRACE(tool);
    StartInProcess({tool, "report.txt"});
    EXPECT_EQ(ExitCodeOf(RunNamedTool), 1);
    EXPECT_EQ(SystemLines("report.txt"),
              (std::vector<std::string>{"a.nes\t" + CrcOf(match) + "\tmatch\tTest\\Game (World).nes"}));
  }
}

// d:l and d:f walk the folder named (the current one by default) and every
// folder below it: names relative to it with "/", in byte order per folder,
// hidden names left out; d:f writes into the files where they are.
TEST(CheckDirectory, TheWalkTakesEveryFolderBelowTheOneNamed) {
  Collection c;
  std::filesystem::create_directories("games/B/deep");
  std::filesystem::create_directories("games/.hidden");
  WriteFileBytes("games/z.nes", c.Match);
  WriteFileBytes("games/B/deep/a.nes", c.Differs);
  WriteFileBytes("games/B/b.nes", c.Match);
  WriteFileBytes("games/.hidden/h.nes", c.Differs);
  WriteFileBytes("games/.cartola-new-z.nes", c.Differs);
  const std::string name = "\tTest\\Game (World).nes";
  EXPECT_EQ(RunCartolaWith({"d:l", "report.txt", "games"}), 0);
  EXPECT_EQ(SystemLines("report.txt"),
            (std::vector<std::string>{"B/b.nes\t" + CrcOf(c.Match) + "\tmatch" + name,
                                      "B/deep/a.nes\t" + CrcOf(c.Differs) + "\tdiffers" + name +
                                          "\tMapper 0->1, Mirroring 0 (horizontal)->1 (vertical), Battery 0->1",
                                      "z.nes\t" + CrcOf(c.Match) + "\tmatch" + name}));
  EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
  const std::vector<std::string> here = SystemLines("report.txt");
  ASSERT_EQ(here.size(), 7u);  // a to d here, then those below
  EXPECT_EQ(here[4], "games/B/b.nes\t" + CrcOf(c.Match) + "\tmatch" + name);
  EXPECT_EQ(RunCartolaWith({"d:f", "report.txt", "games"}, "\t\r\r"), 0);
  EXPECT_EQ(ReadFileBytes("games/B/deep/a.nes"), c.Match);
  EXPECT_EQ(ReadFileBytes("games/.hidden/h.nes"), c.Differs);
  EXPECT_EQ(ReadFileBytes("b.nes"), c.Differs);
}

// A folder below that cannot be read is left out and fails the run; one
// named that cannot be read is an error before any report.
TEST(CheckDirectory, AFolderThatCannotBeReadFailsTheRun) {
  MemoryDir memory;
  WriteFileText("db.xml", DatabaseXml({GameFixture{}}));
  SetEnvironment("CARTOLA_DATABASE", "db.xml");
  const Bytes match = ImageOf(GameFixture{}, MatchingHeader());
  ASSERT_TRUE(memory.Files.MakeDirectory("top/locked"));
  WriteFileBytes("top/a.nes", match);
  WriteFileBytes("top/locked/b.nes", match);
  ASSERT_TRUE(memory.Files.SetReadable("top/locked", false));
  StartInProcess({"d:l", "report.txt", "top"});
  EXPECT_EQ(ExitCodeOf(RunNamedTool), 1);
  EXPECT_EQ(SystemLines("report.txt"),
            (std::vector<std::string>{"a.nes\t" + CrcOf(match) + "\tmatch\tTest\\Game (World).nes"}));
  StartInProcess({"d:l", "report.txt", "top/locked"});
  EXPECT_EQ(ExitCodeOf(RunNamedTool), 1);
  EXPECT_TRUE(ScreenHas("Cannot read directory: top/locked"));
}

// The names in the current directory that a run left behind: its hidden
// new files.
std::vector<std::string> NewFilesLeft() {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind(".cartola-new.", 0) == 0) left.push_back(entry.path().string());
  return left;
}

uint64_t FileInode(const std::string& name) {
  FileStatus status;
  EXPECT_EQ(SystemFileSystem().Stat(name, Links::Follow, status), FileOk);
  return status.Inode;
}

// A file of no layout whose whole content is an entry's ROM is a headerless
// image: d shows the image it becomes and asks; No leaves it, Yes puts the
// entry's header in front of its data in a new file that takes the name,
// with the old file's mode; another hard link keeps the old file. A file
// the database does not know stays no image.
TEST(Headerless, DOffersTheEntrysHeaderInFrontOfTheData) {
  DatabaseDir dir;
  const Bytes rom = RomOf(GameFixture{});
  WriteFileBytes("raw.bin", rom);
  uint64_t oldInode = 0;
  if (PosixFiles) {
    std::filesystem::permissions("raw.bin", std::filesystem::perms(0640));
    std::filesystem::create_hard_link("raw.bin", "linked.bin");
    oldInode = FileInode("raw.bin");
  }
  EXPECT_EQ(RunCartolaWith({"d", "raw.bin"}, "\r"), 3);
  EXPECT_TRUE(ScreenHas("Database  Test\\Game (World).nes"));
  EXPECT_TRUE(ScreenHas("Image NOT changed."));
  EXPECT_EQ(ReadFileBytes("raw.bin"), rom);
  EXPECT_EQ(RunCartolaWith({"d", "raw.bin"}), 3);  // end of input is No
  EXPECT_EQ(RunCartolaWith({"d", "raw.bin"}, "\t\r"), 0);
  EXPECT_TRUE(ScreenHas("The database's header was written into the image."));
  EXPECT_EQ(ReadFileBytes("raw.bin"), ImageOf(GameFixture{}, MatchingHeader()));
  if (PosixFiles) {
    EXPECT_EQ(std::filesystem::status("raw.bin").permissions(), std::filesystem::perms(0640));
    EXPECT_NE(FileInode("raw.bin"), oldInode);
    EXPECT_EQ(ReadFileBytes("linked.bin"), rom);
  }
  EXPECT_EQ(NewFilesLeft(), std::vector<std::string>{});
  EXPECT_EQ(RunCartolaWith({"d", "raw.bin"}), 0);  // now an image that matches
  Bytes unknown = rom;
  unknown[100] ^= 1;
  WriteFileBytes("other.bin", unknown);
  EXPECT_EQ(RunCartolaWith({"d", "other.bin"}), 1);
  EXPECT_TRUE(ScreenHas("Not a Nintendo image file: other.bin"));
}

// A headerless image named through a symbolic link: the new file would take
// the link's place, so nothing is written, and the link and its file stay.
TEST(Headerless, ASymbolicLinkIsNotWrittenThrough) {
  if (!PosixFiles) GTEST_SKIP() << "no symbolic links here";
  DatabaseDir dir;
  const Bytes rom = RomOf(GameFixture{});
  WriteFileBytes("raw.bin", rom);
  std::filesystem::create_symlink("raw.bin", "link.bin");
  EXPECT_EQ(RunCartolaWith({"d", "link.bin"}, "\t\r"), 1);
  EXPECT_TRUE(ScreenHas("a symbolic link, not written"));
  EXPECT_TRUE(std::filesystem::is_symlink("link.bin"));
  EXPECT_EQ(ReadFileBytes("raw.bin"), rom);
  EXPECT_EQ(NewFilesLeft(), std::vector<std::string>{});
}

// The walks report a headerless image with its entry, and d:f counts it in
// its question and writes it as d does; other files of no layout are left
// out as before.
TEST(Headerless, TheWalksReportAndRepairHeaderlessImages) {
  Collection c;
  const Bytes rom = RomOf(GameFixture{});
  WriteFileBytes("e.nes", rom);
  WriteFileBytes("notes.txt", PatternBytes(40960, 5));  // an entry's size, not its bytes
  const std::string crc = CrcHex(SumsOf(rom.data(), rom.size()).Crc);
  EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
  const std::vector<std::string> lines = SystemLines("report.txt");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "e.nes\t" + crc + "\theaderless\tTest\\Game (World).nes");
  EXPECT_TRUE(ScreenHas("Report complete. 5 images: 1 match, 1 differ, 1 headerless, 1 unknown."));
  EXPECT_EQ(RunCartolaWith({"d:f", "report.txt"}, "\t\r\r"), 0);
  EXPECT_EQ(SystemLines("report.txt")[4], "e.nes\t" + crc + "\theaderless\tTest\\Game (World).nes\tnew " +
                                              HexBytes(MatchingHeader().data(), 16) + "\twritten");
  EXPECT_EQ(ReadFileBytes("e.nes"), ImageOf(GameFixture{}, MatchingHeader()));
  EXPECT_EQ(ReadFileBytes("b.nes"), c.Match);
}

// The fault table of a headerless image's repair by d and by d:f: each call
// of the file system fails once. The image then holds its old bytes (the
// run failed) or the whole new image, never a mix; its mode is kept either
// way, and no hidden new file is left behind.
TEST(Headerless, EveryFailedCallLeavesTheOldFileOrTheNewOne) {
  const Bytes rom = RomOf(GameFixture{});
  const Bytes repaired = ImageOf(GameFixture{}, MatchingHeader());
  for (bool directory : {false, true}) {
    for (size_t call = 0; call < FileCallCount; ++call) {
      for (int ok = 0;; ++ok) {
        SCOPED_TRACE(std::string(directory ? "d:f" : "d") + ", call " + std::to_string(call) + " after " +
                     std::to_string(ok));
        DatabaseDir dir;
        WriteFileBytes("e.nes", rom);
        if (PosixFiles) std::filesystem::permissions("e.nes", std::filesystem::perms(0640));
        int code = 0;
        int made = 0;
        {
          FailingFileSystem files;
          files.FailOnce(static_cast<FileCall>(call), ok, IoError);
          code = directory ? RunCartolaWith({"d:f", "report.txt"}, "\t\r\r") : RunCartolaWith({"d", "e.nes"}, "\t\r");
          made = files.Calls(static_cast<FileCall>(call));
        }
        const Bytes now = ReadFileBytes("e.nes");
        if (now == rom) {
          EXPECT_NE(code, 0);
        } else {
          ASSERT_EQ(now, repaired) << "the image is neither the old file nor the new one";
          // d:f tells the image in its report, a file of its own, which may
          // fail after the image was written.
          std::string said = ScreenAsPlainText();
          if (directory && std::filesystem::exists("report.txt"))
            for (const std::string& line : SystemLines("report.txt")) said += line;
          if (said.find("holds the new header") == std::string::npos && !ScreenHas("Cannot write report file")) {
            EXPECT_EQ(code, 0) << said;
          }
        }
        if (PosixFiles) {
          EXPECT_EQ(std::filesystem::status("e.nes").permissions(), std::filesystem::perms(0640));
        }
        EXPECT_EQ(NewFilesLeft(), std::vector<std::string>{});
        if (made <= ok) break;  // the run was over before the fault
      }
    }
  }
}

// A report name that names image data is refused as the lists refuse it,
// before anything is made: a set's files and header files among them.
TEST(CheckDirectory, ARefusedReportNameLeavesEveryFileAsItWas) {
  Collection c;
  WriteFileBytes("set.prg", PatternBytes(16384, 3));
  WriteFileBytes("old.hdr", MatchingHeader());
  // The second name differs from the file on disk in case only and is refused all the same.
  for (const char* name : {"a.nes", "SET.PRG", "old.hdr"}) {
    SCOPED_TRACE(name);
    // The snapshot covers the whole directory, so a report file that was created before the
    // refusal would show as well as a changed image.
    const auto before = SnapshotTree(".");
    EXPECT_EQ(RunCartolaWith({"d:l", name}), 1);
    EXPECT_TRUE(ScreenHas("Cannot write over the source file:"));
    EXPECT_EQ(SnapshotTree("."), before);
  }
}

// The walk looks the CRC32 up first and the SHA-1 decides where an entry has
// one: a CRC32 and size that match an entry of another SHA-1 are unknown,
// and of two entries with one CRC32 the SHA-1 picks the right one.
TEST(CheckDirectory, CrcMatchWithoutItsSha1IsNoMatch) {
  GameFixture game;
  GameFixture otherSha = game;
  otherSha.Name = "Other SHA-1";
  otherSha.Sha = std::string(40, 'A');
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "both entries" : "only the other SHA-1");
    DatabaseDir dir(both ? std::vector<GameFixture>{otherSha, game} : std::vector<GameFixture>{otherSha});
    const Bytes image = ImageOf(game, MatchingHeader());
    WriteFileBytes("a.nes", image);
    EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
    EXPECT_EQ(SystemLines("report.txt"),
              (std::vector<std::string>{"a.nes\t" + CrcOf(image) +
                                        (both ? "\tmatch\t" + game.Name : std::string("\tunknown\t"))}));
  }
}

// A candidate whose CRC32 is an entry's but whose SHA-1 is not: the walk
// goes on to the later candidates.
TEST(CheckDirectory, ACandidateRuledOutBySha1LeavesTheNextToBeTried) {
  GameFixture declared;
  declared.Name = "Declared, other SHA-1";
  declared.Sha = std::string(40, 'A');
  GameFixture whole;
  whole.Name = "All the data";
  whole.Misc = PatternBytes(37, 0x3C);
  DatabaseDir dir({declared, whole});
  const Bytes image = Joined({MatchingHeader(), whole.Prg, whole.Chr, whole.Misc});
  WriteFileBytes("a.nes", image);
  EXPECT_EQ(RunCartolaWith({"d:l", "report.txt"}), 0);
  const std::vector<std::string> lines = SystemLines("report.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\tdiffers\tAll the data"), std::string::npos) << lines[0];
}

TEST(RepairDirectory, EndOfInputWritesNothingButTheReport) {
  Collection c;
  EXPECT_EQ(RunCartolaWith({"d:f", "report.txt"}), 0);
  EXPECT_EQ(ReadFileBytes("b.nes"), c.Differs);
  const std::vector<std::string> lines = SystemLines("report.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("\told " + HexBytes(c.Differs.data(), 16) + "\tnew " + HexBytes(MatchingHeader().data(), 16)),
            std::string::npos)
      << lines[1];
  EXPECT_EQ(lines[1].find("written"), std::string::npos);
  EXPECT_TRUE(ScreenHas("Images NOT changed."));
}

// A read-only image is not counted in the question, and the report says it
// was not written; the run is no failure for it.
TEST(RepairDirectory, YesWritesEachHeaderAndReportsReadOnlyImages) {
  Collection c;
  WriteFileBytes("e.nes", c.Differs);
  MakeReadOnly("e.nes");
  EXPECT_EQ(RunCartolaWith({"d:f", "report.txt"}, "\t\r\r"), 0);
  Bytes repaired = c.Differs;
  const Bytes header = MatchingHeader();
  std::copy(header.begin(), header.end(), repaired.begin());
  EXPECT_EQ(ReadFileBytes("b.nes"), repaired);
  EXPECT_EQ(ReadFileBytes("e.nes"), c.Differs);
  EXPECT_EQ(ReadFileBytes("a.nes"), c.Match);
  const std::vector<std::string> lines = SystemLines("report.txt");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 8), "\twritten");
  EXPECT_EQ(lines[4].substr(lines[4].size() - 23), "\tread-only: not written") << lines[4];
  EXPECT_EQ(lines[0].find("written"), std::string::npos);
}

// An image changed since the walk read it is not written: another size, a
// status time moved (a rewrite that put the data time back), or a header
// that is no longer the one the report shows.
TEST(RepairDirectory, OnlyTheFileThatWasRead) {
  struct Change {
    const char* Name;
    std::function<void(FileStatus&, uint8_t*)> Apply;
  };
  const Change changes[] = {
      {"size", [](FileStatus& seen, uint8_t*) { seen.Size += 1; }},
      {"status time", [](FileStatus& seen, uint8_t*) { seen.ChangedNanoseconds ^= 1; }},
      {"header bytes", [](FileStatus&, uint8_t* old) { old[6] ^= 0x10; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.Name);
    TempDir dir;
    const Bytes image = ImageOf(GameFixture{}, MatchingHeader());
    WriteFileBytes("game.nes", image);
    ImageInfo info;
    info.FileName = "game.nes";
    ASSERT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk);
    FileStatus seen = info.Loaded;
    uint8_t old[16];
    std::copy(image.begin(), image.begin() + 16, old);
    change.Apply(seen, old);
    std::array<uint8_t, 16> header{};
    EXPECT_EQ(WriteHeaderInPlace("game.nes", seen, old, header), "not the file that was checked");
    EXPECT_EQ(ReadFileBytes("game.nes"), image);
  }
}

// Another ROM copied over the checked image with its size and data time
// kept (cp -p, rsync --inplace -t) while the question was open: the status
// time tells it, and the other ROM keeps its own header.
TEST(RepairDirectory, AFileRewrittenWithItsTimeKeptIsNotWritten) {
  TempDir dir;
  const Bytes checked = ImageOf(GameFixture{}, MatchingHeader());
  WriteFileBytes("game.nes", checked);
  ImageInfo info;
  info.FileName = "game.nes";
  ASSERT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk);
  const auto dataTime = std::filesystem::last_write_time("game.nes");
  Bytes other = checked;
  for (size_t i = 16; i < other.size(); ++i) other[i] ^= 0x5a;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  WriteFileBytes("game.nes", other);
  std::filesystem::last_write_time("game.nes", dataTime);
  std::array<uint8_t, 16> header{};
  EXPECT_EQ(WriteHeaderInPlace("game.nes", info.Loaded, info.LoadedHeader, header), "not the file that was checked");
  EXPECT_EQ(ReadFileBytes("game.nes"), other);
}

// The fault table of the repairs: each write, sync and close of a run of d
// and of d:f fails, once or from there on (a full disk). The image then
// holds its old bytes and the run fails saying it is as it was, or it holds
// the new header and the run says it was written, or the message says what
// the image holds.
TEST(RepairFaults, EveryWriteSyncAndCloseFails) {
  const FileCall calls[] = {FileCall::Write, FileCall::Sync, FileCall::Close};
  for (bool directory : {false, true}) {
    for (FileCall call : calls) {
      for (bool once : {true, false}) {
        for (int ok = 0;; ++ok) {
          SCOPED_TRACE(std::string(directory ? "d:f" : "d") + ", call " + std::to_string(static_cast<int>(call)) +
                       (once ? " once" : " on") + " after " + std::to_string(ok));
          Collection c;
          Bytes repaired = c.Differs;
          const Bytes header = MatchingHeader();
          std::copy(header.begin(), header.end(), repaired.begin());
          int code = 0;
          int made = 0;
          {
            FailingFileSystem files;
            if (once)
              files.FailOnce(call, ok, IoError);
            else
              files.FailAfter(call, ok, IoError);
            code = directory ? RunCartolaWith({"d:f", "report.txt"}, "\t\r\r") : RunCartolaWith({"d", "b.nes"}, "\t\r");
            made = files.Calls(call);
          }
          const Bytes now = ReadFileBytes("b.nes");
          const std::string screen = ScreenAsPlainText();
          std::string said = screen;  // d:f tells each image in its report line
          if (directory && std::filesystem::exists("report.txt"))
            for (const std::string& line : SystemLines("report.txt"))
              if (line.rfind("b.nes", 0) == 0) said += line;
          const bool reportFailed = ScreenHas("Cannot write report file");
          if (now == c.Differs) {
            EXPECT_NE(code, 0);
            EXPECT_TRUE(reportFailed || said.find("the image is as it was") != std::string::npos ||
                        said.find("holds its old header") != std::string::npos)
                << said;
          } else {
            ASSERT_EQ(now, repaired) << "the image holds neither header";
            const bool told = said.find("holds the new header") != std::string::npos;
            if (!told && !reportFailed) {
              EXPECT_EQ(code, 0) << said;
              if (directory) {
                EXPECT_NE(said.find("\twritten"), std::string::npos) << said;
              }
            }
          }
          if (made <= ok) break;  // the run was over before the fault
        }
      }
    }
  }
}

// --- Images as collections hold them ------------------------------------------

const Bytes TrainerBytes = PatternBytes(512, 0x5A);

// An image of a collection, its entry, and what d and the reports make of it.
struct CollectedImage {
  const char* Name;
  GameFixture Game;
  Bytes File;
  const char* Status;     // the reports' word; "i" says the same
  const char* Candidate;  // "i"'s rom_candidate
  Bytes Nes2Repair;       // the header d (and d:f) writes; empty: none offered
  Bytes InesOneRepair;    // the header d:f1 writes; empty: none
};

GameFixture PlainGame() {
  GameFixture game;
  game.Pcb = "mapper=\"0\" submapper=\"0\" mirroring=\"H\" battery=\"0\"";
  game.Other = "";
  return game;
}

std::vector<CollectedImage> CollectedImages() {
  const Bytes classic = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes trained = WithByte(MatchingHeader(), 6, 0x17);  // the entry's header, with the file's trainer
  const Bytes trainedOne = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x17, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  std::vector<CollectedImage> images;
  {
    GameFixture game;
    game.Name = "Trainer";
    images.push_back({"trainer.nes", game, Joined({classic, TrainerBytes, game.Prg, game.Chr}), "differs", "declared",
                      trained, trainedOne});
  }
  {
    GameFixture game;
    game.Name = "Trailing";
    game.Prg = PatternBytes(32768, 0x31);
    images.push_back({"trailing.nes", game, Joined({classic, TrainerBytes, game.Prg, game.Chr, PatternBytes(37, 1)}),
                      "differs", "declared", trained, trainedOne});
  }
  {
    // 3072 bytes of PRG ROM: exponent form, 2^10 x 3.
    GameFixture game = PlainGame();
    game.Name = "Odd size";
    game.Prg = PatternBytes(3072, 0x41);
    const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 0x29, 1, 0, 0x08, 0, 0x0F, 0, 0, 0, 0, 0, 0};
    images.push_back(
        {"odd.nes", game, Joined({header, game.Prg, game.Chr, TitleBlockOf("Odd")}), "match", "declared", {}, {}});
  }
  {
    GameFixture game = PlainGame();
    game.Name = "Misc ROM";
    game.Prg = PatternBytes(32768, 0x51);
    game.Misc = PatternBytes(128, 0x52);
    const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0, 0x08, 0, 0, 0, 0, 0, 0, 1, 0};
    images.push_back({"misc.nes", game, Joined({header, game.Prg, game.Chr, game.Misc}), "match", "declared", {}, {}});
  }
  {
    GameFixture game;
    game.Name = "iNES 1.0 agrees";
    game.Prg = PatternBytes(32768, 0x61);
    const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    images.push_back(
        {"agrees.nes", game, Joined({header, game.Prg, game.Chr}), "match-ines1", "declared", MatchingHeader(), {}});
  }
  {
    // Its expansion device only NES 2.0 can state: no difference.
    GameFixture game;
    game.Name = "iNES 1.0 differs";
    game.Prg = PatternBytes(32768, 0x71);
    game.Other = "<prgnvram size=\"8192\"/><expansion type=\"1\"/>";
    const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    images.push_back({"differs.nes",
                      game,
                      Joined({header, game.Prg, game.Chr}),
                      "differs",
                      "declared",
                      WithByte(MatchingHeader(), 15, 1),
                      {}});
  }
  {
    // A ripper's tag in bytes 7-15: archaic, the mapper byte 6's alone.
    GameFixture game;
    game.Name = "Archaic";
    game.Prg = PatternBytes(32768, 0x81);
    const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'};
    images.push_back(
        {"archaic.nes", game, Joined({header, game.Prg, game.Chr}), "match-ines1", "declared", MatchingHeader(), {}});
  }
  {
    // An entry whose ROM holds 128 bytes more than its PRG and CHR ROM: found
    // by all the data behind the header, and never written, since no header
    // can state it.
    GameFixture game;
    game.Name = "Does not fit";
    game.Prg = PatternBytes(32768, 0x91);
    game.Misc = PatternBytes(128, 0x92);
    game.MiscNumber = 0;
    const Bytes header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    images.push_back({"nofit.nes", game, Joined({header, game.Prg, game.Chr, game.Misc}), "bad entry", "data", {}, {}});
  }
  return images;
}

std::vector<GameFixture> GamesOf(const std::vector<CollectedImage>& images) {
  std::vector<GameFixture> games;
  for (const CollectedImage& image : images) games.push_back(image.Game);
  return games;
}

Bytes WithHeader(Bytes file, const Bytes& header) {
  std::copy(header.begin(), header.end(), file.begin());
  return file;
}

// The facts line's members of the ROM, as "i" writes them.
std::string RomFactsOf(const std::string& name, const std::vector<GameFixture>& games) {
  ImageInfo info;
  info.FileName = name;
  EXPECT_EQ(LoadImageFile(info), FileOk);
  FactsDatabase database;
  database.Loaded = true;
  database.Games = Parsed(games);
  JsonObject object;
  EXPECT_EQ(PutRomFacts(info, database, object), "");
  return object.Members;
}

// Each image through d (No, then Yes where a repair is offered) and "i",
// then read back.
TEST(CollectedImages, CheckedFoundAndRepairedToWhatTheFileHolds) {
  const std::vector<CollectedImage> images = CollectedImages();
  for (const CollectedImage& image : images) {
    SCOPED_TRACE(image.Name);
    DatabaseDir dir(GamesOf(images));
    WriteFileBytes(image.Name, image.File);
    const std::string facts = RomFactsOf(image.Name, GamesOf(images));
    EXPECT_NE(facts.find("\"rom_candidate\":\"" + std::string(image.Candidate) + "\""), std::string::npos) << facts;
    EXPECT_NE(facts.find("\"database\":\"" + std::string(image.Status) + "\""), std::string::npos) << facts;
    EXPECT_NE(facts.find("\"prg_crc32\":\"" + CrcHex(SumsOf(image.Game.Prg.data(), image.Game.Prg.size()).Crc)),
              std::string::npos)
        << facts;
    const bool inesOne = image.Status == std::string("match-ines1");
    if (image.Status == std::string("bad entry")) {
      EXPECT_EQ(RunCartolaWith({"d", image.Name}), 1);
      EXPECT_TRUE(ScreenHas("cannot be written as a header:"));
      EXPECT_EQ(ReadFileBytes(image.Name), image.File);
      continue;
    }
    const int refused = image.Status == std::string("match") || inesOne ? 0 : 3;
    EXPECT_EQ(RunCartolaWith({"d", image.Name}), refused);
    EXPECT_TRUE(ScreenHas("Database  " + image.Game.Name));
    EXPECT_FALSE(ScreenHas("Not in the database."));
    EXPECT_TRUE(ScreenHas(
        "ROM data  " + std::string(RomKindText(image.Candidate == std::string("data") ? RomWholeData : RomDeclared))));
    if (inesOne) {
      EXPECT_TRUE(ScreenHas("The header matches the database (iNES 1.0)."));
    }
    EXPECT_EQ(ReadFileBytes(image.Name), image.File);
    if (image.Nes2Repair.empty()) {
      if (refused) {
        EXPECT_TRUE(ScreenHas("Image NOT changed: the database's header does not fit this file."));
      }
      continue;
    }
    EXPECT_EQ(RunCartolaWith({"d", image.Name}, "\t\r"), 0);
    EXPECT_EQ(ReadFileBytes(image.Name), WithHeader(image.File, image.Nes2Repair));
    EXPECT_EQ(RunCartolaWith({"d", image.Name}), 0);
    EXPECT_TRUE(ScreenHas("The header matches the database."));
    EXPECT_NE(RomFactsOf(image.Name, GamesOf(images)).find("\"database\":\"match\""), std::string::npos);
  }
}

// All of them in one directory through d:l, d:f and d:f1: the report's lines
// and the bytes written.
TEST(CollectedImages, ReportedAndRepairedInEachForm) {
  const std::vector<CollectedImage> images = CollectedImages();
  struct Run {
    const char* Tool;
    const char* Keys;  // Yes to each question asked, then Ok
  };
  for (const Run& run : {Run{"d:l", ""}, Run{"d:f", "\t\r\t\r\r"}, Run{"d:f1", "\t\r\r"}}) {
    SCOPED_TRACE(run.Tool);
    DatabaseDir dir(GamesOf(images));
    for (const CollectedImage& image : images) WriteFileBytes(image.Name, image.File);
    EXPECT_EQ(RunCartolaWith({run.Tool, "report.txt"}, run.Keys), 0);
    if (run.Tool == std::string("d:l")) {
      EXPECT_TRUE(ScreenHas("Report complete. 8 images: 4 match (2 iNES 1.0), 3 differ, 0 unknown,"));
      EXPECT_TRUE(ScreenHas("1 bad entry."));
    }
    std::map<std::string, std::string> lines;
    for (const std::string& line : SystemLines("report.txt")) lines[line.substr(0, line.find('\t'))] = line;
    for (const CollectedImage& image : images) {
      SCOPED_TRACE(image.Name);
      const std::string& line = lines[image.Name];
      EXPECT_NE(line.find("\t" + std::string(image.Status) + "\t" + image.Game.Name), std::string::npos) << line;
      const bool trainer =
          image.File.size() > 16 + 512 && std::equal(TrainerBytes.begin(), TrainerBytes.end(), image.File.begin() + 16);
      EXPECT_EQ(line.find("\ttrainer kept") != std::string::npos, trainer) << line;
      const bool inesOne = image.Status == std::string("match-ines1");
      Bytes written;
      std::string outcome;
      if (run.Tool == std::string("d:f")) {
        written = image.Nes2Repair;
        outcome = "written";
      } else if (run.Tool == std::string("d:f1") && !inesOne) {
        written = image.InesOneRepair.empty() ? image.Nes2Repair : image.InesOneRepair;
        outcome = image.InesOneRepair.empty() ? "written nes2" : "written ines1";
      }
      if (inesOne) {
        EXPECT_NE(line.find("\tNES 2.0 adds: PRG NVRAM 8192"), std::string::npos) << line;
      }
      if (written.empty()) {
        EXPECT_EQ(ReadFileBytes(image.Name), image.File);
      } else {
        EXPECT_EQ(ReadFileBytes(image.Name), WithHeader(image.File, written));
        EXPECT_NE(line.find("\tnew " + HexBytes(written.data(), 16) + "\t" + outcome), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - outcome.size()), outcome);
      }
      if (run.Tool != std::string("d:l") && image.Nes2Repair.empty() && image.Status == std::string("differs")) {
        EXPECT_EQ(line.substr(line.rfind('\t')), "\trefused: the database's header does not fit this file");
      }
    }
  }
}

}  // namespace

}  // namespace cartola
