// Tool d of the built program: its exit codes with the output piped, and the
// repair's box in a real terminal (tmux), where Yes writes only the header.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/database_fixture.h"
#include "support/piped_run.h"
#include "support/posix/run_as_nobody.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// The directory of three images each test here starts from: one whose header matches, one with a
// wrong header and one whose data no entry has. Members are built in declaration order, so Dir
// exists before any relative name is written and Scratch before Database takes its path.
struct Images {
  TempDir Dir;
  std::string Scratch = MakeFreshDirectory("cartola-db-e2e");
  std::string Database = Scratch + "/nes20db.xml";
  Bytes Wrong = MatchingHeader();
  Images() {
    WriteFileText(Database, DatabaseXml({GameFixture{}}));
    // Byte 6 holds the mapper's low nibble and the mirroring, battery and trainer bits; zeroing it
    // makes mapper, mirroring and battery differ at once.
    Wrong[6] = 0x00;
    WriteFileBytes("match.nes", ImageOf(GameFixture{}, MatchingHeader()));
    WriteFileBytes("differs.nes", ImageOf(GameFixture{}, Wrong, false, true));
    GameFixture other;
    // The CHR size stays the entry's 8192 bytes and only the contents change, so the checksums
    // alone make this image unknown.
    other.Chr = PatternBytes(8192, 0x66);
    WriteFileBytes("unknown.nes", ImageOf(other, MatchingHeader()));
  }
  std::string Prefix() const { return "export CARTOLA_DATABASE=" + ShellQuote(Database) + ";"; }
};

TEST(CheckImagePiped, ExitCodes) {
  Images images;
  struct Case {
    std::vector<std::string> Arguments;
    std::string Prefix;
    int Exit;
    std::string Shows;
  };
  const Case cases[] = {
      {{"d", "match.nes"}, images.Prefix(), 0, "The header matches the database."},
      {{"d", "differs.nes"}, images.Prefix(), 3, "Image NOT changed."},
      {{"d", "unknown.nes"}, images.Prefix(), 4, "Not in the database."},
      {{"d", "none.nes"}, images.Prefix(), 1, "cartola: File not found: none.nes"},
      {{"d", "match.nes"},
       "export CARTOLA_DATABASE=/nonexistent/db.xml;",
       1,
       "cartola: Cannot read the NES 2.0 database named by CARTOLA_DATABASE: /nonexistent/db.xml"},
      {{"d:l", "report.txt"}, images.Prefix(), 0, "Report complete. 3 images: 1 match, 1 differ, 1 unknown."},
  };
  for (const Case& c : cases) {
    const PipedRun run = RunCartolaPiped(images.Scratch, images.Dir.Path, c.Arguments, "", c.Prefix);
    EXPECT_EQ(run.ExitCode, c.Exit) << c.Arguments[1];
    EXPECT_NE(run.Output.find(c.Shows), std::string::npos) << run.Output;
  }
  EXPECT_EQ(ReadFileBytes("differs.nes"), ImageOf(GameFixture{}, images.Wrong, false, true));
}

// A script answers the repair's question with one letter on standard input,
// either case: Y writes the database's header, N leaves the image as it was.
TEST(RepairPiped, TheLettersYAndNAnswer) {
  struct Case {
    std::string Tool;
    std::string Keys;
    bool Written;
    int Exit;
  };
  const Case cases[] = {
      {"d", "y", true, 0},
      {"d", "N", false, 3},
      {"d:f", "Y", true, 0},
      {"d:f", "n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tool + " " + c.Keys);
    Images images;
    const std::vector<std::string> arguments =
        c.Tool == "d" ? std::vector<std::string>{"d", "differs.nes"} : std::vector<std::string>{"d:f", "r.txt"};
    const PipedRun run = RunCartolaPiped(images.Scratch, images.Dir.Path, arguments, c.Keys, images.Prefix());
    EXPECT_EQ(run.ExitCode, c.Exit) << run.Output;
    const Bytes header = c.Written ? MatchingHeader() : images.Wrong;
    EXPECT_EQ(ReadFileBytes("differs.nes"), ImageOf(GameFixture{}, header, false, true));
  }
}

// Where no second thread may be started (a limit on the user's processes),
// the report hashes on the walk's own thread: the same report, exit 0.
TEST(CheckDirectoryPiped, WithoutASecondThreadTheReportIsTheSame) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs setpriv and root";
  Images images;
  for (int i = 0; i < 12; ++i) WriteFileBytes("more" + std::to_string(i) + ".nes", ReadFileBytes("match.nes"));
  ASSERT_EQ(RunCartolaPiped(images.Scratch, images.Dir.Path, {"d:l", "threads.txt"}, "", images.Prefix()).ExitCode, 0);
  const std::string binary = ProgramCopyForNobody(images.Scratch);
  chmod(images.Scratch.c_str(), 0755);
  chmod(images.Database.c_str(), 0644);
  chmod(images.Dir.Path.c_str(), 0777);
  // A sanitized build's leak check needs a thread of its own at the end.
  const std::string command = "cd " + ShellQuote(images.Dir.Path) + " && export ASAN_OPTIONS=detect_leaks=0; " +
                              images.Prefix() + AsNobody + "prlimit --nproc=1 " + binary +
                              " d:l alone.txt </dev/null >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFileBytes("alone.txt"), ReadFileBytes("threads.txt"));
  EXPECT_EQ(SystemLines("alone.txt").size(), 15u);
}

// The lines of `output` that name a file left out, in their order.
std::vector<std::string> LeftOut(const std::string& output) {
  std::vector<std::string> lines;
  for (size_t at = output.find("cannot read "); at != std::string::npos; at = output.find("cannot read ", at + 1))
    lines.push_back(output.substr(at, output.find('\n', at) - at));
  return lines;
}

// The walk's files are loaded ahead of it on threads of their own. Over
// more files than are loaded ahead at once, in folders, among them files
// that cannot be read, non-images, Pasofami sets (one whose .chr cannot be
// read) and an image in a gzip archive, the report, the output and the exit
// code are those of a run on one thread alone, the files left out named in
// the walk's order.
TEST(CheckDirectoryPiped, LoadedAheadTheReportAndNotesAreAsOnOneThread) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs setpriv and root";
  Images images;
  const Bytes match = ReadFileBytes("match.nes");
  std::vector<std::string> unreadable;
  int listed = 3;
  for (int folder = 0; folder < 6; ++folder) {
    const std::string dir = "f" + std::to_string(folder) + "/";
    MakeDirectory(dir);
    for (int i = 0; i < 200; ++i) {
      const std::string name = dir + "i" + std::to_string(1000 + i).substr(1);
      if (i % 10 == 3) {
        WriteFileText(name + ".txt", "text " + std::to_string(i));
        continue;
      }
      WriteFileBytes(name + ".nes", i % 10 == 1 ? ReadFileBytes("differs.nes")
                                    : i % 10 == 2 ? ReadFileBytes("unknown.nes")
                                                  : match);
      if (i % 10 != 0 && i != 7) {
        ++listed;
        continue;
      }
      chmod((name + ".nes").c_str(), 0);
      unreadable.push_back(name + ".nes");
    }
  }
  const std::string prm = "H             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";
  for (const char* set : {"f2/s", "f4/v"}) {
    WriteFileText(std::string(set) + ".prm", prm);
    WriteFileBytes(std::string(set) + ".prg", GameFixture{}.Prg);
    WriteFileBytes(std::string(set) + ".chr", GameFixture{}.Chr);
  }
  chmod("f4/v.chr", 0);
  unreadable.insert(unreadable.end(), {"f4/v.chr", "f4/v.prm"});
  std::sort(unreadable.begin(), unreadable.end());
  listed += 1;  // the readable set
  const bool zipped = std::system(("gzip -c match.nes >" + ShellQuote(images.Dir.Path + "/f5/z.nes.gz")).c_str()) == 0;
  listed += zipped;

  const std::string binary = ProgramCopyForNobody(images.Scratch);
  const std::string out = images.Scratch + "/out";
  MakeDirectory(out);
  for (const std::string& path : {images.Scratch, images.Database, out, images.Dir.Path})
    chmod(path.c_str(), 0777);
  for (int folder = 0; folder < 6; ++folder) chmod((images.Dir.Path + "/f" + std::to_string(folder)).c_str(), 0755);
  struct Run {
    int Exit = -1;
    std::string Output;
    Bytes Report;
  };
  auto run = [&](const std::string& limit) {
    const std::string command = "cd " + ShellQuote(images.Dir.Path) + " && export ASAN_OPTIONS=detect_leaks=0; " +
                                images.Prefix() + AsNobody + limit + binary + " d:l report.txt </dev/null >" +
                                ShellQuote(out + "/output") + " 2>&1";
    Run made;
    made.Exit = WEXITSTATUS(std::system(command.c_str()));
    const Bytes output = ReadFileBytes(out + "/output");
    made.Output.assign(output.begin(), output.end());
    made.Report = ReadFileBytes("report.txt");
    std::filesystem::remove("report.txt");
    return made;
  };
  const Run ahead = run("");
  const Run alone = run("prlimit --nproc=1 ");
  EXPECT_EQ(ahead.Exit, 1);
  EXPECT_EQ(alone.Exit, 1);
  EXPECT_EQ(ahead.Output, alone.Output);
  EXPECT_EQ(ahead.Report, alone.Report);
  std::vector<std::string> told;
  for (const std::string& name : unreadable) told.push_back("cannot read " + name + "; it is not in the report");
  EXPECT_EQ(LeftOut(ahead.Output), told);
  const std::string text(ahead.Report.begin(), ahead.Report.end());
  EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), listed) << text;
}

class CheckImageInTerminal : public TerminalTest {};

TEST_F(CheckImageInTerminal, YesWritesOnlyTheHeader) {
  Images images;
  TerminalSession session(images.Dir.Path, images.Prefix() + " exec " + CartolaCommand({"d", "differs.nes"}));
  ASSERT_TRUE(session.WaitForText("Write the database's header into the image?"));
  // The question's box covers neither the table nor the window's rows.
  for (const char* text : {"Four-screen VRAM", "NES 2.0 Database", "Database  Test\\Game (World).nes",
                           "Mirroring     0 horizontal -> 1 vertical", "[ No  ]"})
    EXPECT_TRUE(session.Shows(text)) << text;
  session.SendKey("Left");
  ASSERT_TRUE(session.WaitForText("[ Yes ]"));
  session.SendKey("Enter");
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(session.Shows("The database's header was written into the image."));
  EXPECT_EQ(ReadFileBytes(images.Dir.Path + "/differs.nes"), ImageOf(GameFixture{}, MatchingHeader(), false, true));
  ExpectTerminalHandedBack(session);
}

}  // namespace

}  // namespace cartola
