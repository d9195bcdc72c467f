// Tool i of the built program: its JSON lines read back by Python's json
// module, on a table of images the test makes (every format and header
// generation, a cut dump, a file that is no image, one that cannot be read,
// a name that is not UTF-8), with and without a database; its lines on
// standard error, its exit codes, and no screen on a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/database_fixture.h"
#include "support/posix/run_as_nobody.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// The byte 0xFF cannot occur in UTF-8, so this name has no exact form as a JSON string. Such names
// are allowed on file systems that take any bytes.
const std::string NotUtf8Name = "bad\xFF.nes";
// The V and the E in the first line are what tool i must report as vertical mirroring and a
// battery.
const std::string Prm = "V             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";

// Built from the full range of bytes, so a zero byte in the output does not cut the text short.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every member of every line, as "INDEX.KEY" to its value in Python's own
// ASCII JSON; {"!": why} when the output is no valid JSON Lines.
using Members = std::map<std::string, std::string>;

// An exit code of -1 means that the program did not end by itself, which no real exit code can be
// mistaken for.
struct FactsRun {
  int ExitCode = -1;
  std::string Output;
  std::string Errors;
  Members Fields;
};

Members ParsedByPython(const std::string& scratch, const std::string& outputFile) {
  const std::string parsed = scratch + "/parsed";
  const std::string command = "python3 " +
                              ShellQuote(std::string(CARTOLA_SOURCE_DIR) + "/tests/support/json_lines.py") + " " +
                              ShellQuote(outputFile) + " >" + ShellQuote(parsed) + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = Text(ReadFileBytes(parsed));
  if (status != 0) return {{"!", text}};
  Members members;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    members[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return members;
}

// The images of the table, in the order they are named, and the run.
struct FactsTable {
  TempDir Dir;
  std::string Scratch = MakeFreshDirectory("cartola-facts");
  // Members are initialised in the order they are declared. This path needs Scratch before it, and
  // Binary below needs both Scratch and Nobody, so the order must be kept.
  std::string Database = Scratch + "/nes20db.xml";
  Bytes Ffe = MakeFfe(16384, "FFE title");
  bool Nobody = CanRunAsNobody();
  // A run as nobody uses a copy of the program in Scratch, since that user may have no access to
  // the build folder.
  std::string Binary = Nobody ? ProgramCopyForNobody(Scratch) : CARTOLA_BINARY;

  FactsTable() {
    // Both folders must be open to other users; if only the owner could enter them, the run as
    // nobody would fail on every image and not just on the one meant to be unreadable.
    chmod(Dir.Path.c_str(), 0755);
    chmod(Scratch.c_str(), 0755);
    WriteFileText(Database, DatabaseXml({GameFixture{}}));
    InesFixture ines;
    ines.Prg = 2;
    ines.Chr = 1;
    ines.Flags6 = 0x43;  // mapper 4, battery, vertical
    ines.WithTitle = true;
    ines.Title = "Ines \x82 title";
    Bytes one = MakeInes(ines);
    one[8] = 2;  // PRG RAM in 8 KB units
    one[9] = 1;  // PAL
    WriteFileBytes("ines.nes", one);
    WriteFileBytes("nes2.nes", ImageOf(GameFixture{}, MatchingHeader()));
    Bytes wrong = MatchingHeader();
    wrong[6] = 0x10;  // mapper 1, horizontal, no battery
    WriteFileBytes("differs.nes", ImageOf(GameFixture{}, wrong));
    ines = InesFixture{};
    ines.Chr = 1;
    ines.Flags6 = 0x10;
    Bytes archaic = MakeInes(ines);
    const std::string tag = "DiskDude!";
    // The nine letters fill bytes 7 to 15. Byte 7 becomes 0x44, whose high half would turn mapper
    // 1 into 0x41, or 65; the test expects 1, so the text must not be read as flags.
    std::copy(tag.begin(), tag.end(), archaic.begin() + 7);
    WriteFileBytes("archaic.nes", archaic);
    ines.Prg = 2;
    Bytes cut = MakeInes(ines);
    // The header declares two program pages and one character page, 40960 bytes. Only the first
    // 16384 remain, so 24576 are missing.
    cut.resize(16 + 16384);
    WriteFileBytes("cut.nes", cut);
    WriteFileBytes("game.ffe", Ffe);
    WriteFileText("set.prm", Prm);
    WriteFileBytes("set.prg", PatternBytes(16384, 1));
    WriteFileBytes("set.chr", PatternBytes(8192, 2));
    WriteFileText("set.nam", "Set title");
    WriteFileText("text.txt", "hello\n");
    WriteFileBytes("secret.nes", MakeInes({}));
    // Mode 0 does not stop root from reading, so this file is a failure only when the program runs
    // as nobody.
    chmod("secret.nes", 0);
    WriteFileBytes(NotUtf8Name, MakeInes({}));
  }

  // Runs i on `names` (as nobody where it can), no database anywhere unless
  // `environment` names one.
  FactsRun Run(const std::vector<std::string>& names, const std::string& environment = "") const {
    const std::string out = Scratch + "/out", err = Scratch + "/err";
    // The variable is removed and both home folders point into Scratch, so a database of the
    // person running the tests is not found. `environment` comes afterwards and can set the
    // variable again. timeout ends a hanging program after 10 seconds, and kills it 2 seconds
    // later if it is still there.
    std::string command = "cd " + ShellQuote(Dir.Path) + " && env -u CARTOLA_DATABASE HOME=" + ShellQuote(Scratch) +
                          " XDG_DATA_HOME=" + ShellQuote(Scratch + "/data") + " " + environment + " " +
                          (Nobody ? AsNobody : "") + "timeout -k 2 10 " + ShellQuote(Binary) + " i";
    for (const std::string& name : names) command += " " + ShellQuote(name);
    // The shell opens these files before the program starts, so they belong to the user running
    // the tests even if the program itself runs as nobody and could not create them.
    command += " </dev/null >" + ShellQuote(out) + " 2>" + ShellQuote(err);
    const int status = std::system(command.c_str());
    FactsRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = Text(ReadFileBytes(out));
    run.Errors = Text(ReadFileBytes(err));
    run.Fields = ParsedByPython(Scratch, out);
    return run;
  }

  std::string WithDatabase(const std::string& path) const { return "CARTOLA_DATABASE=" + ShellQuote(path); }
};

// Lines count from 0. A member that is not there gives "(absent)", which keeps it apart from one
// present with the value null.
std::string Field(const FactsRun& run, int line, const std::string& key) {
  const auto found = run.Fields.find(std::to_string(line) + "." + key);
  return found == run.Fields.end() ? "(absent)" : found->second;
}

struct Expected {
  const char* Key;
  std::string Value;  // as Python writes it back
};

void ExpectFields(const FactsRun& run, int line, const std::vector<Expected>& fields) {
  for (const Expected& field : fields)
    EXPECT_EQ(Field(run, line, field.Key), field.Value) << "line " << line << ", " << field.Key;
}

// Nothing is escaped here: a text with backslashes or special characters must be passed in the
// form it has inside JSON.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The digits are upper case, two to a byte, as in the tool's own lines: 0x4E gives 4E. `count`
// must not be larger than the number of bytes.
std::string HexOf(const Bytes& bytes, size_t count) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) text += std::string{Digits[bytes[i] >> 4], Digits[bytes[i] & 0x0F]};
  return text;
}

std::string CrcOf(const Bytes& bytes) { return Quoted(CrcHex(SumsOf(bytes.data(), bytes.size()).Crc)); }

TEST(FactsLines, EveryFormatEveryGenerationAndEveryFailure) {
  FactsTable table;
  const std::vector<std::string> names = {"ines.nes", "nes2.nes", "archaic.nes", "cut.nes",   "game.ffe",
                                          "SET.PRM",  "text.txt", "secret.nes",  NotUtf8Name, "missing.nes"};
  const FactsRun run = table.Run(names);
  ASSERT_EQ(run.Fields.count("!"), 0u) << run.Fields.at("!") << run.Output;
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), static_cast<long>(names.size()));

  ExpectFields(run, 0,
               {{"name", "\"ines.nes\""},
                {"format", "\"ines\""},
                {"size", "41104"},
                {"title", "\"Ines \\u00e9 title\""},
                {"mapper", "4"},
                {"mapper_name", "\"Nintendo MMC3 [SilverSurfer, SuperContra, Immortal]\""},
                {"prg_rom_bytes", "32768"},
                {"chr_rom_bytes", "8192"},
                {"mirroring", "\"vertical\""},
                {"battery", "true"},
                {"trainer", "false"},
                {"four_screen", "false"},
                {"prg_ram_units", "2"},
                {"tv_system", "\"pal\""},
                {"vs_unisystem", "false"},
                {"byte_10", "0"},
                {"submapper", "null"},
                {"missing_bytes", "0"},
                {"header", "\"4E45531A020143000201000000000000\""},
                {"database", "null"}});
  const Bytes rom = RomOf(GameFixture{});
  ExpectFields(run, 1,
               {{"format", "\"nes2\""},
                {"mapper", "1"},
                {"submapper", "0"},
                {"prg_nvram_bytes", "8192"},
                {"prg_ram_bytes", "0"},
                {"timing", "0"},
                {"console_type", "0"},
                {"vs_ppu", "null"},
                {"misc_roms", "0"},
                {"expansion_device", "0"},
                {"prg_ram_units", "null"},
                {"title", "null"},
                {"header", Quoted(HexOf(MatchingHeader(), 16))},
                {"prg_crc32", CrcOf(GameFixture{}.Prg)},
                {"chr_crc32", CrcOf(GameFixture{}.Chr)},
                {"rom_crc32", CrcOf(rom)},
                {"rom_bytes", "40960"},
                {"rom_sha1", Quoted(Sha1Hex(SumsOf(rom.data(), rom.size()).Sha))}});
  ExpectFields(run, 2,
               {{"format", "\"ines-archaic\""}, {"mapper", "1"}, {"vs_unisystem", "null"}, {"submapper", "null"}});
  const Bytes prg = PatternBytes(32768, 0x11);
  ExpectFields(run, 3,
               {{"format", "\"ines\""},
                {"missing_bytes", "24576"},
                {"prg_rom_bytes", "32768"},
                {"prg_crc32", CrcOf(Bytes(prg.begin(), prg.begin() + 16384))},
                {"chr_crc32", "null"},
                {"rom_bytes", "16384"}});
  ExpectFields(run, 4,
               {{"format", "\"ffe\""},
                {"title", "\"FFE title\""},
                {"header", Quoted(HexOf(table.Ffe, 16))},
                {"mapper", "null"},
                {"mirroring", "null"},
                {"battery", "null"},
                {"trainer", "false"},
                {"missing_bytes", "null"}});
  ExpectFields(run, 5,
               {{"name", "\"set.prm\""},
                {"format", "\"pasofami\""},
                {"header", "null"},
                {"title", "\"Set title\""},
                {"mirroring", "\"vertical\""},
                {"battery", "true"},
                {"mapper", "null"},
                {"prg_rom_bytes", "16384"},
                {"chr_rom_bytes", "8192"},
                {"chr_crc32", CrcOf(PatternBytes(8192, 2))}});
  ExpectFields(run, 6,
               {{"format", "null"},
                {"size", "6"},
                {"error", "\"Not a Nintendo image file: text.txt\""},
                {"mapper", "(absent)"}});
  if (table.Nobody) {
    ExpectFields(run, 7, {{"format", "null"}, {"size", "null"}, {"error", "\"Cannot open file: secret.nes\""}});
  }
  ExpectFields(run, 8,
               {{"name", "\"bad\\ufffd.nes\""}, {"name_bytes", "\"626164FF2E6E6573\""}, {"format", "\"ines\""}});
  EXPECT_EQ(Field(run, 0, "name_bytes"), "(absent)");
  ExpectFields(run, 9, {{"name", "\"missing.nes\""}, {"format", "null"}, {"error", "\"File not found: missing.nes\""}});

  std::string errors = "cartola: Not a Nintendo image file: text.txt\n";
  if (table.Nobody) errors += "cartola: Cannot open file: secret.nes\n";
  EXPECT_EQ(run.Errors, errors + "cartola: File not found: missing.nes\n");
}

TEST(FactsLines, TheDatabaseVerdictWhenOneIsFound) {
  FactsTable table;
  WriteFileBytes("raw.bin", RomOf(GameFixture{}));  // a headerless image
  const FactsRun run =
      table.Run({"nes2.nes", "differs.nes", "archaic.nes", "raw.bin"}, table.WithDatabase(table.Database));
  ASSERT_EQ(run.Fields.count("!"), 0u) << run.Fields.at("!") << run.Output;
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Errors, "");
  const std::string name = Quoted("Test\\\\Game (World).nes");
  ExpectFields(run, 0, {{"database", "\"match\""}, {"database_name", name}, {"database_differences", "[]"}});
  ExpectFields(run, 1,
               {{"database", "\"differs\""},
                {"database_name", name},
                {"database_differences",
                 "[{\"database\": 1, \"field\": \"mirroring\", \"header\": 0}, "
                 "{\"database\": 1, \"field\": \"battery\", \"header\": 0}]"}});
  ExpectFields(run, 2, {{"database", "\"unknown\""}, {"database_name", "null"}, {"database_differences", "null"}});
  ExpectFields(run, 3,
               {{"format", "\"headerless\""},
                {"database", "\"headerless\""},
                {"database_name", name},
                {"header", Quoted(HexOf(MatchingHeader(), 16))},
                {"rom_bytes", "40960"}});
  // Without a database it is no image, as any file of no layout.
  EXPECT_EQ(Field(table.Run({"raw.bin"}), 0, "error"), Quoted("Not a Nintendo image file: raw.bin"));

  // The database in the user's data folder is found there too.
  MakeDirectory(table.Scratch + "/data/cartola");
  WriteFileText(table.Scratch + "/data/cartola/nes20db.xml", DatabaseXml({GameFixture{}}));
  chmod((table.Scratch + "/data").c_str(), 0755);
  chmod((table.Scratch + "/data/cartola").c_str(), 0755);
  EXPECT_EQ(Field(table.Run({"nes2.nes"}), 0, "database"), "\"match\"");

  // An entry no header can state is not compared.
  GameFixture bad;
  bad.Other = "<prgnvram size=\"3\"/>";
  const std::string badPath = table.Scratch + "/bad.xml";
  WriteFileText(badPath, DatabaseXml({bad}));
  chmod(badPath.c_str(), 0644);
  ExpectFields(table.Run({"nes2.nes"}, table.WithDatabase(badPath)), 0,
               {{"database", "\"bad entry\""}, {"database_name", name}, {"database_differences", "null"}});
}

TEST(FactsLines, ADatabaseThatCannotBeUsedIsAnErrorBeforeAnyLine) {
  FactsTable table;
  WriteFileText(table.Scratch + "/broken.xml", "<nes20db><game>");
  chmod((table.Scratch + "/broken.xml").c_str(), 0644);
  struct Case {
    std::string Path;
    std::string Says;
  };
  const Case cases[] = {
      {table.Scratch + "/none.xml",
       "cartola: Cannot read the NES 2.0 database named by CARTOLA_DATABASE: " + table.Scratch + "/none.xml\n"},
      {table.Scratch + "/broken.xml",
       "cartola: The NES 2.0 database is malformed: " + table.Scratch + "/broken.xml line 1: "},
  };
  for (const Case& c : cases) {
    const FactsRun run = table.Run({"nes2.nes"}, table.WithDatabase(c.Path));
    EXPECT_EQ(run.ExitCode, 1) << c.Path;
    EXPECT_EQ(run.Output, "") << c.Path;
    EXPECT_EQ(run.Errors.rfind(c.Says, 0), 0u) << run.Errors;
    EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
  }
}

class FactsInTerminal : public TerminalTest {};

// A folder named is walked: its images and those of every folder below, in
// byte order per folder and named by their path from it; a file there that
// is no image gets no line, and hidden folders and links to folders are
// passed over.
// Lines come in the order of the names however many are under way, each
// error on standard error in its place; a header that declares less than
// the ROM the database knows gets the sums of that ROM, its PRG and CHR as
// declared within it.
TEST(FactsLines, ManyNamesKeepTheirOrderAndTheKnownCandidateIsChosen) {
  FactsTable table;
  Bytes less = MatchingHeader();
  less[4] = 1;  // 16 KB of PRG declared, 32 KB there
  WriteFileBytes("less.nes", ImageOf(GameFixture{}, less));
  const Bytes rom = RomOf(GameFixture{});
  std::vector<std::string> names;
  std::string errors;
  for (int i = 0; i < 150; ++i) {
    names.insert(names.end(), {"nes2.nes", "text.txt", "less.nes"});
    errors += "cartola: Not a Nintendo image file: text.txt\n";
  }
  const FactsRun run = table.Run(names, table.WithDatabase(table.Database));
  ASSERT_EQ(run.Fields.count("!"), 0u) << run.Fields.at("!");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, errors);
  for (int i = 0; i < 150; ++i) {
    ExpectFields(run, 3 * i, {{"name", Quoted("nes2.nes")}, {"database", "\"match\""}});
    ExpectFields(run, 3 * i + 1, {{"name", Quoted("text.txt")}});
    ExpectFields(run, 3 * i + 2,
                 {{"name", Quoted("less.nes")},
                  {"rom_candidate", "\"size\""},
                  {"database", "\"differs\""},
                  {"rom_crc32", CrcOf(rom)},
                  {"rom_bytes", std::to_string(rom.size())},
                  {"prg_crc32", CrcOf(Bytes(rom.begin(), rom.begin() + 16384))},
                  {"chr_crc32", CrcOf(Bytes(rom.begin() + 16384, rom.begin() + 24576))}});
  }
  EXPECT_EQ(Field(run, 450, "name"), "(absent)");
}

TEST(FactsLines, AFolderIsWalkedWithEveryFolderBelowIt) {
  FactsTable table;
  for (const char* folder : {"tree", "tree/B", "tree/B/deep", "tree/.hidden"}) {
    mkdir(folder, 0755);
  }
  WriteFileBytes("tree/z.nes", MakeInes({}));
  WriteFileBytes("tree/B/deep/a.nes", MakeInes({}));
  WriteFileBytes("tree/B/b.nes", MakeInes({}));
  WriteFileBytes("tree/.hidden/h.nes", MakeInes({}));
  WriteFileText("tree/B/notes.txt", "no image\n");
  ASSERT_EQ(symlink("..", "tree/B/up"), 0);
  // An archive in the walk is read by its members; the text in it gets no line.
  ASSERT_EQ(std::system("cd tree/B && python3 -c \"import zipfile; z = zipfile.ZipFile('c.zip', 'w', "
                        "zipfile.ZIP_DEFLATED); z.write('b.nes', 'in/c.nes'); z.write('notes.txt'); z.close()\""),
            0);
  const FactsRun run = table.Run({"tree", "ines.nes"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");
  EXPECT_EQ(Field(run, 0, "name"), Quoted("tree/B/b.nes"));
  EXPECT_EQ(Field(run, 1, "name"), Quoted("tree/B/c.zip#in/c.nes"));
  EXPECT_EQ(Field(run, 1, "format"), Quoted("ines"));
  EXPECT_EQ(Field(run, 2, "name"), Quoted("tree/B/deep/a.nes"));
  EXPECT_EQ(Field(run, 3, "name"), Quoted("tree/z.nes"));
  EXPECT_EQ(Field(run, 4, "name"), Quoted("ines.nes"));
  EXPECT_EQ(Field(run, 5, "name"), "(absent)");
  // An archive named is read as the walk reads one; one that is damaged gets
  // a line with its error and fails the run.
  WriteFileText("bad.zip", "PK\x03\x04 not a zip");
  const FactsRun named = table.Run({"tree/B/c.zip", "bad.zip"});
  EXPECT_EQ(named.ExitCode, 1);
  EXPECT_EQ(Field(named, 0, "name"), Quoted("tree/B/c.zip#in/c.nes"));
  EXPECT_EQ(Field(named, 1, "name"), Quoted("bad.zip"));
  EXPECT_NE(Field(named, 1, "error").find("Cannot read archive: bad.zip ("), std::string::npos);
}

// On a terminal too only the lines are written: no screen, no escape sequence.
TEST_F(FactsInTerminal, WritesTheLinesAndDrawsNothing) {
  FactsTable table;
  // With exec the program takes the place of the shell, so the exit code waited for is its own.
  TerminalSession session(table.Dir.Path, "exec " + CartolaCommand({"i", "nes2.nes"}), RecordedSession);
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::string recorded = session.RecordedOutput();
  EXPECT_EQ(recorded.find('\x1b'), std::string::npos) << recorded;
  // The raw text is checked here, without Python in between: the line must start at the very first
  // byte, so nothing was sent to the terminal before it.
  EXPECT_EQ(recorded.rfind("{\"name\":\"nes2.nes\",", 0), 0u) << recorded;
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 1) << recorded;
  ExpectTerminalHandedBack(session);
}

}  // namespace

}  // namespace cartola
