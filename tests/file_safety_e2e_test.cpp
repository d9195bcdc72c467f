// The built program and the user's files: the file named is the file
// touched, a new file replaces its target only when whole, a failed or
// refused run leaves every file as it was, read-only images are read, and
// no size overflows. Files made by the tests; output piped (the editor's
// wait in a real terminal).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_snapshot.h"
#include "support/image_checks.h"
#include "support/key_scripts.h"
#include "support/piped_run.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace {

namespace fs = std::filesystem;

using namespace terminal_keys;

// An iNES image with two 16384-byte PRG banks and one 8192-byte CHR bank. A non-empty title adds a
// 128-byte block at the end, so a titled image is 16 + 32768 + 8192 + 128 = 41104 bytes and an
// untitled one 40976.
Bytes Image(const std::string& title, uint8_t flags6 = 0) {
  return MakeInes({2, 1, flags6, 0, !title.empty(), title, 0});
}

// Copies the half-open range from `from` to `from + length`. Nothing is clamped, so the range must
// lie within `bytes`; a shorter file read back by a test would make the iterators run past its
// end.
Bytes Slice(const Bytes& bytes, size_t from, size_t length) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length));
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The .prm of the sets below. Its first line holds fields by position: the leading V or H is the
// mirroring, the E further on the battery. The closing 1Ah is the DOS end-of-file mark, which an
// edit has to leave in place.
const std::string Prm = "V             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";

// Each test gets its own temporary directory and works in `work` below it. A file named
// `../list.txt` therefore lands outside the tree that Entries and Files look at, and does not
// disturb their comparisons.
class FileSafety : public ::testing::Test {
 public:
  void SetUp() override { fs::create_directories(Work); }

  std::string At(const std::string& name) const { return Work + "/" + name; }
  // Makes the parent directories first, so a name may contain a folder, and a test that has just
  // removed the whole work directory gets it back with its first Put.
  void Put(const std::string& name, const Bytes& bytes) const {
    fs::create_directories(fs::path(At(name)).parent_path());
    WriteFileBytes(At(name), bytes);
  }
  Bytes Get(const std::string& name) const { return ReadFileBytes(At(name)); }
  // Runs the program with the work directory as its second path argument, so relative names in
  // `arguments` mean files there. `keys` is what the editor reads as its input; `prefix` is shell
  // text for the run, such as a umask command.
  PipedRun Run(const std::vector<std::string>& arguments, const std::string& keys = "",
               const std::string& prefix = "") const {
    return RunCartolaPiped(Dir.Path, Work, arguments, keys, prefix);
  }
  // Names in the work directory (or one below it), sorted, hidden ones included.
  std::vector<std::string> Entries(const std::string& below = "") const {
    // Directory iteration has no defined order, hence the sort. It compares bytes, so capitals
    // come first: Game.nes before game.nes. Expected lists must be written in that order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(below.empty() ? Work : At(below)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Snapshots are compared whole. Take the first one after the set-up is finished, or the test's
  // own changes count as the program's.
  FileSnapshot Files() const { return SnapshotTree(Work); }

  TempDir Dir;
  // Built from Dir.Path, so Dir must stay declared above it: members are initialised in the order
  // of declaration.
  const std::string Work = Dir.Path + "/work";
};

// A refusal is exit code 1 together with the message. The text is searched for, not matched to its
// end, so a message ending in a file name would also be found in front of a longer name.
void ExpectRefused(const PipedRun& run, const std::string& message) {
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  EXPECT_NE(run.Output.find("cartola: " + message), std::string::npos) << run.Output;
}

// --- The name given is the file used ------------------------------------------

TEST_F(FileSafety, OfTwoNamesDifferingInCaseTheNamedOneIsUsed) {
  // The two images differ only in title, which shows later which of them was read. The test needs
  // a file system that keeps names differing in case apart.
  const Bytes named = Image("Named");
  const Bytes other = Image("Other");
  Put("Game.nes", named);
  Put("game.nes", other);

  // Mirroring toggled, then "Save and exit       ".
  const PipedRun edit =
      Run({"e", "Game.nes"}, Down + Down + Down + Enter + Down + Down + Down + Down + Down + Down + Enter);
  EXPECT_EQ(edit.ExitCode, 0) << edit.Output;
  EXPECT_NE(edit.Output.find("Image saved."), std::string::npos) << edit.Output;
  // Mirroring is bit 0 of header byte 6. It starts as 00h, so one toggle gives 01h.
  EXPECT_EQ(Get("Game.nes")[6], named[6] | 0x01);
  EXPECT_EQ(Get("game.nes"), other);

  const PipedRun save = Run({"v", "Game.nes"});
  EXPECT_EQ(save.ExitCode, 0) << save.Output;
  // The header file is the 16 header bytes followed by the 128-byte title block. The title tells
  // that Game.nes was the source, not game.nes.
  EXPECT_EQ(Slice(Get("Game.hdr"), 16, 128), TitleBlockOf("Named"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Game.hdr", "Game.nes", "game.nes"}));
  EXPECT_EQ(Get("game.nes"), other);
}

TEST_F(FileSafety, OfTwoFoldersDifferingInCaseTheNamedOneIsUsed) {
  // Both files have the same name, so only the case of the folder can lead to the right one.
  Put("Roms/x.nes", Image("Upper"));
  Put("roms/x.nes", Image("Lower"));

  const PipedRun run = Run({"c", "Roms/x.nes"});

  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(Entries("Roms"), (std::vector<std::string>{"x.ffe", "x.nes"}));
  EXPECT_EQ(Entries("roms"), std::vector<std::string>{"x.nes"});
  // The title block is the last 128 bytes of the 512-byte FFE header: 384 + 128 = 512.
  EXPECT_EQ(Slice(Get("Roms/x.ffe"), 384, 128), TitleBlockOf("Upper"));
}

// Typed in any case, the name is shown as stored, and every new file keeps
// the stored base name with the layout's extension.
TEST_F(FileSafety, DerivedNamesKeepTheStoredBaseName) {
  // The name has a dot, blanks and brackets inside its base. Only the last dot may count as the
  // start of the extension, or the derived names would be cut at `Dr`.
  Put("Dr. Mario (USA).nes", Image("Pills"));
  const std::string typed = "dr. mario (usa).NES";

  const PipedRun view = Run({typed});
  // The size is 16 + 2 * 16384 + 8192 + 128 = 41104 bytes, and the name shown has the stored
  // capitals, not the typed ones.
  EXPECT_NE(view.Output.find("Filename            Dr. Mario (USA).nes (41104 bytes)"), std::string::npos)
      << view.Output;
  // Between them the three tools make every derived file: `c` the .ffe, `s` the .prm, .prg, .chr
  // and .nam, `v` the .hdr.
  for (const char* tool : {"c", "s", "v"}) EXPECT_EQ(Run({tool, typed}).ExitCode, 0) << tool;

  EXPECT_EQ(Entries(), (std::vector<std::string>{"Dr. Mario (USA).chr", "Dr. Mario (USA).ffe", "Dr. Mario (USA).hdr",
                                                 "Dr. Mario (USA).nam", "Dr. Mario (USA).nes", "Dr. Mario (USA).prg",
                                                 "Dr. Mario (USA).prm"}));
}

TEST_F(FileSafety, ANewFileReplacesTheFileMatchingItsNameWithoutRegardToCase) {
  // One hundred filler bytes, far fewer than the new file has, so the size alone shows that the
  // content was replaced.
  Put("GAME.FFE", Bytes(100, 0x55));
  Put("Game.nes", Image(""));

  const PipedRun run = Run({"c", "Game.nes"});

  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("FFE target file     GAME.FFE"), std::string::npos) << run.Output;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"GAME.FFE", "Game.nes"}));
  // The header takes 512 bytes even when the image has no title, which makes 512 + 32768 + 8192 =
  // 41472.
  EXPECT_EQ(Get("GAME.FFE").size(), 512u + 2 * 16384 + 8192);
}

// --- Identity by what was opened ------------------------------------------------

TEST_F(FileSafety, ATargetThatIsTheSourceOnDiskIsRefused) {
  struct Case {
    const char* Name;
    std::function<void(const FileSafety&)> Make;
    std::vector<std::string> Arguments;
    const char* Message;
  };
  const Case cases[] = {
      {"a dangling link in the way, the target a link to the source",
       [](const FileSafety& t) {
         // The typed name exists exactly, but only as a link leading nowhere, so the run falls
         // back to GAME.NES, the name found without regard to case. The target game.ffe then leads
         // to that same file, which comparing the names could not reveal.
         t.Put("GAME.NES", Image("Real"));
         fs::create_symlink("nowhere.nes", t.At("game.nes"));
         fs::create_symlink("GAME.NES", t.At("game.ffe"));
       },
       {"c", "game.nes"},
       "Cannot write over the source file: GAME.NES"},
      {"the target a hard link of the source",
       [](const FileSafety& t) {
         // Hard links are equal names of one inode. Nothing in the path shows the tie, so the
         // refusal has to come from comparing the files themselves.
         t.Put("game.nes", Image("Real"));
         fs::create_hard_link(t.At("game.nes"), t.At("game.prg"));
       },
       {"s", "game.nes"},
       "Cannot write over the source file: game.nes"},
      {"an FFE image stored as .NES",
       [](const FileSafety& t) { t.Put("game.NES", MakeFfe(16384, "F")); },
       {"c", "game.NES"},
       "Cannot write over the source file: game.NES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from an empty directory, as a link left by the case before would change
    // which file a name finds.
    fs::remove_all(Work);
    fs::create_directories(Work);
    c.Make(*this);
    // Taken after Make, so the links and images of the case belong to the state that the refused
    // run must leave unchanged.
    const FileSnapshot before = Files();

    ExpectRefused(Run(c.Arguments), c.Message);
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(FileSafety, LinksAtTargetNamesAreReplacedNotWrittenThrough) {
  // Each link leads to a file that is not part of the run. Writing through a link would change
  // these bytes, and the .prg and .chr, which share one inode, would overwrite each other.
  Put("other.bin", Bytes(50, 0x0b));
  Put("shared.bin", Bytes(60, 0x0c));
  Put("game.nes", Image("T"));
  // The link's target is relative, so it is resolved from the directory holding the link and
  // points at work/other.bin.
  fs::create_symlink("other.bin", At("game.ffe"));
  fs::create_hard_link(At("shared.bin"), At("game.prg"));
  fs::create_hard_link(At("shared.bin"), At("game.chr"));

  EXPECT_EQ(Run({"c", "game.nes"}).ExitCode, 0);
  EXPECT_EQ(Run({"s", "game.nes"}).ExitCode, 0);

  // The name must now belong to a regular file of its own. The size check alone would follow a
  // link and could not tell the difference.
  EXPECT_FALSE(fs::is_symlink(At("game.ffe")));
  EXPECT_EQ(Get("game.ffe").size(), 512u + 2 * 16384 + 8192);
  // PRG data starts behind the 16-byte header and runs for 32768 bytes; CHR data follows at 16 +
  // 32768 = 32784. The title belongs to neither file.
  EXPECT_EQ(Get("game.prg"), Slice(Image("T"), 16, 2 * 16384));
  EXPECT_EQ(Get("game.chr"), Slice(Image("T"), 16 + 2 * 16384, 8192));
  EXPECT_EQ(Get("other.bin"), Bytes(50, 0x0b));
  EXPECT_EQ(Get("shared.bin"), Bytes(60, 0x0c));
}

// --- New files -------------------------------------------------------------------

// A umask that leaves no write bit: the file is still written whole through
// the handle held, and has the bits a plain create gives.
TEST_F(FileSafety, NewFilesHaveThePermissionsOfAPlainCreate) {
  Put("game.nes", Image("T"));
  Put("set.prm", Text(Prm));
  Put("set.prg", PatternBytes(16384, 1));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"c", "game.nes"}, std::vector<std::string>{"j", "set.prm"}}) {
    SCOPED_TRACE(arguments[1]);
    // The umask is set in the shell that starts the program, so the files that the test itself
    // makes keep their usual permissions.
    const PipedRun run = Run(arguments, "", "umask 0277;");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
  }
  struct stat st;
  ASSERT_EQ(stat(At("game.ffe").c_str(), &st), 0);
  // A plain create asks for 0666. The umask 0277 leaves only the bits of 0500, and 0666 & 0500 is
  // 0400: readable by the owner, writable by nobody.
  EXPECT_EQ(st.st_mode & 0777, 0400u);
  EXPECT_EQ(Get("game.ffe").size(), 512u + 2 * 16384 + 8192);
  ASSERT_EQ(stat(At("set.nes").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0400u);
  EXPECT_EQ(Slice(Get("set.nes"), 0, 4), Text("NES\x1a"));
  // The full list also shows that no temporary file was left beside the new ones.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"game.ffe", "game.nes", "set.nes", "set.prg", "set.prm"}));
}

TEST_F(FileSafety, TheMessageNamesTheFileThatFailed) {
  struct Case {
    const char* Blocked;  // a directory in the way of this new file
    std::vector<std::string> Arguments;
  };
  const Case cases[] = {
      {"game.nam", {"s", "game.nes"}}, {"game.chr", {"s", "game.nes"}}, {"game.prm", {"s", "game.nes"}},
      {"set.nes", {"j", "set.prm"}},   {"game.hdr", {"v", "game.nes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Blocked);
    // Removes the blocking directory of the last case too; the first Put below makes the work
    // directory again.
    fs::remove_all(Work);
    Put("game.nes", Image("T"));
    Put("set.prm", Text(Prm));
    Put("set.prg", PatternBytes(16384, 1));
    // A file cannot be renamed over a directory, so this one target fails while the others could
    // be written.
    fs::create_directory(At(c.Blocked));
    const FileSnapshot before = Files();

    ExpectRefused(Run(c.Arguments), std::string("Cannot write target file: ") + c.Blocked);
    // A split makes several files. With game.chr blocked, none of the other parts may remain, so
    // whatever was prepared for them has to be undone.
    EXPECT_EQ(Files(), before);
  }
}

// --- The editor saves into the file it loaded ----------------------------------

class EditorWhileWaiting : public TerminalTest {};

// The same size and data time, other bytes: only the status time tells.
void RewriteKeepingTimes(const std::string& path) {
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  Bytes bytes = ReadFileBytes(path);
  ASSERT_FALSE(bytes.empty());
  // XOR with a non-zero value always gives a different byte, so the content changes whatever the
  // file held.
  bytes[bytes.size() / 2] ^= 0x55;
  WriteFileBytes(path, bytes);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Writes a set with one 16384-byte PRG part and an 8192-byte CHR part. Without the .nam the set is
// still complete, only untitled.
void MakeSet(const std::string& dir, bool withNam) {
  WriteFileBytes(dir + "/set.prm", Text(Prm));
  WriteFileBytes(dir + "/set.prg", PatternBytes(16384, 1));
  WriteFileBytes(dir + "/set.chr", PatternBytes(8192, 2));
  if (withNam) WriteFileBytes(dir + "/set.nam", TitleBlockOf("Loaded"));
}

TEST_F(EditorWhileWaiting, SavesOnlyIntoTheFilesItLoaded) {
  struct Change {
    const char* Name;
    const char* Edited;  // game.nes, or set.prm for a set (with .nam unless "no .nam")
    std::function<void(const std::string& dir)> Apply;
  };
  const Change changes[] = {
      {"replaced by another file", "game.nes",
       [](const std::string& dir) {
         // Both titles fill the same 128-byte block, so the new image has the size of the loaded
         // one. The rename puts another inode under the name, while a handle opened earlier still
         // refers to the old file.
         WriteFileBytes(dir + "/game.nes.new", Image("Someone else's"));
         fs::rename(dir + "/game.nes.new", dir + "/game.nes");
       }},
      {"cut short", "game.nes", [](const std::string& dir) { fs::resize_file(dir + "/game.nes", 16 + 16384); }},
      {"grown", "game.nes",
       [](const std::string& dir) { fs::resize_file(dir + "/game.nes", fs::file_size(dir + "/game.nes") + 40960); }},
      {"touched", "game.nes",
       [](const std::string& dir) {
         // Only the times change here, not one byte of the image. The save is refused all the
         // same, as changed times count as a change by another program.
         struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
         utimensat(AT_FDCWD, (dir + "/game.nes").c_str(), times, 0);
       }},
      {"rewritten, its times put back", "game.nes",
       [](const std::string& dir) { RewriteKeepingTimes(dir + "/game.nes"); }},
      {"a set's .prm rewritten, times put back", "set.prm",
       [](const std::string& dir) { RewriteKeepingTimes(dir + "/set.prm"); }},
      {"a set's .prg rewritten, times put back", "set.prm",
       [](const std::string& dir) { RewriteKeepingTimes(dir + "/set.prg"); }},
      {"a set's .chr grown", "set.prm", [](const std::string& dir) { fs::resize_file(dir + "/set.chr", 16384); }},
      {"a set's .nam rewritten, times put back", "set.prm",
       [](const std::string& dir) { RewriteKeepingTimes(dir + "/set.nam"); }},
      {"a set's .nam removed", "set.prm", [](const std::string& dir) { fs::remove(dir + "/set.nam"); }},
      {"a set's .nam made (no .nam)", "set.prm",
       [](const std::string& dir) { WriteFileBytes(dir + "/set.nam", TitleBlockOf("Someone else's")); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.Name);
    TempDir dir;
    WriteFileBytes(dir.Path + "/game.nes", Image("Loaded"));
    // The wording of the case name decides: one containing `no .nam` starts without that file.
    // Rewording a name can therefore change what its case tests.
    MakeSet(dir.Path, std::string(change.Name).find("no .nam") == std::string::npos);
    TerminalSession session(dir.Path, CartolaCommand({"e", change.Edited}));
    // The help line of the title row appears once the editor is up with its files loaded. A change
    // applied before that would simply be loaded and nothing would be refused.
    ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title or `Del' to remove it."));
    change.Apply(dir.Path);
    // Taken after the change and before the save, so any difference found at the end was made by
    // the editor.
    const FileSnapshot changed = SnapshotTree(dir.Path);

    // The cursor starts on the title row at the top. Two steps up wrap round to the last row but
    // one, save and exit, in the image form and the set form alike. The next wait confirms the row
    // before Enter is sent.
    session.SendKey("Up");
    session.SendKey("Up");
    ASSERT_TRUE(session.WaitForText("Press `Enter' to save the current image and exit the editor."));
    session.SendKey("Enter");

    EXPECT_TRUE(session.WaitForText("The image was changed by another program: NOT saved."));
    EXPECT_EQ(session.WaitForExit(), 1);
    EXPECT_EQ(SnapshotTree(dir.Path), changed) << "the editor wrote into a file it did not load";
  }
}

TEST_F(EditorWhileWaiting, SavesASetTwiceWhenNothingElseChanged) {
  TempDir dir;
  // The first save alters the .prm and its times. The editor must take that result as its new
  // reference, or it would refuse its own second save as a change by another program.
  MakeSet(dir.Path, true);
  TerminalSession session(dir.Path, CartolaCommand({"e", "set.prm"}));
  ASSERT_TRUE(session.WaitForText("Press `Enter' to edit the image title or `Del' to remove it."));
  // Mirroring toggled and saved, staying; then toggled back and saved again.
  for (const char* key :
       {"Down", "Enter", "Down", "Down", "Enter", "Up", "Up", "Enter", "Down", "Down", "Down", "Enter"})
    session.SendKey(key);
  ASSERT_TRUE(session.WaitForText("Image saved."));
  EXPECT_EQ(session.WaitForExit(), 0);
  // Two toggles cancel out, so the .prm must equal the original to the byte, blanks, digits and
  // end mark included.
  EXPECT_EQ(ReadFileBytes(dir.Path + "/set.prm"), Text(Prm));
  EXPECT_EQ(ReadFileBytes(dir.Path + "/set.nam"), TitleBlockOf("Loaded"));
}

// --- An edit changes only what the user changed ------------------------------------

// An FFE file whose header holds a copier's bytes: mode 04h 30h, reserved
// bytes, then the title block.
Bytes CopierFfe(const std::string& title) {
  // The bytes set here are ones that rebuilding the header from the known fields would lose. Bytes
  // 8 and 9 stay as MakeFfe made them, and the title block from 384 on is not touched.
  Bytes file = MakeFfe(16384, title);
  file[0] = 0x04;
  file[1] = 0x30;
  for (int i = 2; i < 8; ++i) file[i] = 0x11;
  for (int i = 10; i < 384; ++i) file[i] = 0x22;
  return file;
}

// Works on its own copy and returns it, so the caller's bytes stay as they were. If the new part
// reaches past the end, the file grows, with zeros filling any gap in front of the part.
Bytes Replaced(Bytes bytes, size_t at, const Bytes& with) {
  if (bytes.size() < at + with.size()) bytes.resize(at + with.size());
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

// Holds a comment line and free text after the fields. A save that wrote the .prm anew from what
// the editor understands would drop them.
const std::string LongPrm = "H             E   C         X022A\r\n;mapper=4\r\nsecond line\r\n\x1a";

struct InPlaceCase {
  const char* Name;
  std::vector<std::pair<std::string, Bytes>> Files;  // game.* (a set's .prg is added)
  std::string Edited;
  std::string Keys;
  // The files that change and what they hold then; an empty one is removed.
  std::vector<std::pair<std::string, Bytes>> After;
};

// Each case gives the files, the keys and the exact bytes afterwards. The battery case begins with
// a first line of just H: the E belongs further right, so blanks are put in before the line end
// and the comment line moves back unchanged. The CR cases have titles that begin with a carriage
// return; a mirroring toggle must not rewrite them.
std::vector<InPlaceCase> InPlaceCases() {
  // A set's form: title, mirroring, battery, then the action rows.
  const std::string setMirroringAndSave = Down + Enter + Repeat(Down, 3) + Enter;
  // Typing in the title field replaces the old title instead of adding to it. The cursor is then
  // back on the title row, and two steps up wrap round to save and exit.
  const std::string newTitleAndSave = Enter + "Longer title" + Enter + Up + Up + Enter;
  const Bytes nesCr = MakeInes({1, 1, 0x00, 0, true, "\rhidden", 0});
  return {
      {"FFE title: only bytes 384-511",
       {{"game.ffe", CopierFfe("Old")}},
       "game.ffe",
       newTitleAndSave,
       {{"game.ffe", Replaced(CopierFfe("Old"), 384, TitleBlockOf("Longer title"))}}},
      {".prm mirroring: one character, comments and the second line kept",
       {{"game.prm", Text(LongPrm)}, {"game.nam", Text("Short\r\n")}},
       "game.prm",
       setMirroringAndSave,
       {{"game.prm", Replaced(Text(LongPrm), 0, Text("V"))}}},
      {".prm battery on a short first line: padded in front of its end",
       {{"game.prm", Text("H\r\n;mapper=4 (MMC3)\r\n\x1a")}},
       "game.prm",
       Repeat(Down, 2) + Enter + Repeat(Down, 2) + Enter,
       {{"game.prm", Text("H             E\r\n;mapper=4 (MMC3)\r\n\x1a")}}},
      {".nam whose first byte is CR kept by a mirroring toggle",
       {{"game.prm", Text(LongPrm)}, {"game.nam", Text("\rXYZ")}},
       "game.prm",
       setMirroringAndSave,
       {{"game.prm", Replaced(Text(LongPrm), 0, Text("V"))}}},
      {"7-byte .nam rewritten in place for a new title",
       {{"game.prm", Text(LongPrm)}, {"game.nam", Text("Short\r\n")}},
       "game.prm",
       newTitleAndSave,
       {{"game.nam", TitleBlockOf("Longer title")}}},
      {".nam erased when the title is removed",
       {{"game.prm", Text(LongPrm)}, {"game.nam", Text("Short\r\n")}},
       "game.prm",
       Del + Esc + Up + Up + Enter,
       {{"game.nam", {}}}},
      {"iNES title whose first byte is CR kept by a mirroring toggle",
       {{"game.nes", nesCr}},
       "game.nes",
       Repeat(Down, 3) + Enter + Repeat(Down, 6) + Enter,
       {{"game.nes", Replaced(nesCr, 6, {0x01})}}},
  };
}

// Piped runs of the editor: every byte but those of the fields changed stays,
// and each file changed keeps its inode, mode and links (the .prm is 0600
// with a second link).
TEST_F(FileSafety, AnEditChangesOnlyTheBytesOfWhatTheUserChanged) {
  for (const InPlaceCase& c : InPlaceCases()) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Work);
    fs::create_directories(Work);
    for (const auto& [name, bytes] : c.Files) Put(name, bytes);
    // A set cannot be loaded without its .prg. The narrow mode and the second link would both be
    // lost if the save replaced the .prm by a new file.
    if (c.Edited == "game.prm") {
      Put("game.prg", PatternBytes(16384, 1));
      chmod(At("game.prm").c_str(), 0600);
      fs::create_hard_link(At("game.prm"), At("link.prm"));
    }
    const FileSnapshot before = Files();
    struct stat was;
    ASSERT_EQ(stat(At(c.Edited).c_str(), &was), 0);

    const PipedRun run = Run({"e", c.Edited}, c.Keys);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("Image saved."), std::string::npos) << run.Output;

    // The expected state is the state before, patched only where the case names a change, so every
    // other file is checked as well.
    FileSnapshot expected = before;
    for (const auto& [name, bytes] : c.After) {
      if (bytes.empty()) {
        expected.erase(name);
      } else {
        // An entry of the snapshot is a short description, a space, then the file's bytes. The
        // description ends at the first space found from index 5 on; it is kept and only the bytes
        // behind it are exchanged.
        const std::string kept = expected[name].substr(0, expected[name].find(' ', 5) + 1);
        expected[name] = kept + std::string(bytes.begin(), bytes.end());
        // Both names share one inode, so an in-place write must show under the second name too.
        if (name == "game.prm") expected["link.prm"] = expected[name];
      }
    }
    EXPECT_EQ(ChangedPaths(expected, Files()), std::vector<std::string>{});
    struct stat now;
    ASSERT_EQ(stat(At(c.Edited).c_str(), &now), 0);
    // A save that renamed a new file into place would give another inode and, for the .prm, drop
    // the link count from 2 to 1.
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode, was.st_mode);
    EXPECT_EQ(now.st_nlink, was.st_nlink);
  }
}

// A split writes the whole set: a companion the new set lacks goes with the
// old set, so a join gives the image back byte for byte.
TEST_F(FileSafety, ASplitReplacesTheWholeSetAndJoinGivesTheImageBack) {
  const Bytes untitled = Image("");
  Put("game.nes", Image("Old title"));
  ASSERT_EQ(Run({"s", "game.nes"}).ExitCode, 0);
  // Without a .nam from the first split, the check that the second one removes it would prove
  // nothing.
  ASSERT_TRUE(fs::exists(At("game.nam")));
  Put("game.nes", untitled);
  const PipedRun split = Run({"s", "game.nes"});
  EXPECT_EQ(split.ExitCode, 0) << split.Output;
  EXPECT_FALSE(fs::exists(At("game.nam")));
  // With the image gone, the join can take its bytes only from the set.
  fs::remove(At("game.nes"));
  const PipedRun join = Run({"j", "game.prm"});
  EXPECT_EQ(join.ExitCode, 0) << join.Output;
  // A .nam left over from the first split would have put the old title back: 41104 bytes instead
  // of 40976.
  EXPECT_EQ(Get("game.nes"), untitled);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"game.chr", "game.nes", "game.prg", "game.prm"}));
}

// An immutable file (chattr +i) can be neither renamed nor replaced: the runs
// that would replace or remove the .nam leave every old file byte for byte.
TEST_F(FileSafety, AnImmutableNamLeavesTheOldSetByteForByte) {
  struct Case {
    const char* Name;
    Bytes Source;  // game.nes, split over the old set; empty: the set is edited
    std::string Keys;
    std::string Says;
  };
  const Case cases[] = {
      {"split of a titled image", Image("New title"), "", "cartola: Cannot write target file: game.nam"},
      {"split of an untitled image", Image(""), "", "cartola: Cannot write target file: game.nam"},
      {"set save removing the title",
       {},
       Down + Enter + Up + Del + Esc + Up + Up + Enter,
       "cartola: An error occured while writing the image Header."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Work);
    fs::create_directories(Work);
    Put("game.prm", Text(Prm));
    Put("game.prg", PatternBytes(16384, 1));
    Put("game.chr", PatternBytes(8192, 2));
    Put("game.nam", TitleBlockOf("Old title"));
    if (!c.Source.empty()) Put("game.nes", c.Source);
    // Setting the flag needs the right privilege and a file system that supports it, so a failure
    // here skips the test instead of failing it.
    if (std::system(("chattr +i " + ShellQuote(At("game.nam")) + " 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "needs chattr and a file system that keeps the immutable flag";
    const FileSnapshot before = Files();
    // The edit also toggles the mirroring, so the .prm has a change waiting when the .nam cannot
    // be removed. The comparison below shows that this change must not reach the disk either.
    const PipedRun run = c.Source.empty() ? Run({"e", "game.prm"}, c.Keys) : Run({"s", "game.nes"});
    // The flag has to be cleared whatever the run did, or neither the next case nor the fixture
    // could delete the file. That is why the checks of the run come only afterwards.
    EXPECT_EQ(std::system(("chattr -i " + ShellQuote(At("game.nam"))).c_str()), 0);
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << run.Output;
    EXPECT_EQ(ChangedPaths(before, Files()), std::vector<std::string>{});
    EXPECT_EQ(Entries().size(), before.size()) << "a hidden file was left";
  }
}

// --- A list never destroys an image ---------------------------------------------

TEST_F(FileSafety, AListFileNameThatNamesAnImageIsRefused) {
  // ListName is the name as typed, Refusal the stored name expected in the message. The two differ
  // in the cases that match without regard to case.
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, Bytes>> Files;
    std::string ListName;
    std::string Refusal;  // "" when the list replaces the file
  };
  const std::vector<Case> cases = {
      {"an iNES image", {{"demo.nes", Image("Demo")}}, "demo.nes", "demo.nes"},
      {"an image matching without regard to case", {{"Game.nes", Image("G")}}, "GAME.NES", "Game.nes"},
      {"an FFE image without extension", {{"game.nes", Image("G")}, {"ffe", MakeFfe(16384)}}, "FFE", "ffe"},
      {"a Pasofami set's .prm",
       {{"game.nes", Image("G")}, {"set.prm", Text(Prm)}, {"set.prg", PatternBytes(16384, 1)}},
       "SET.PRM",
       "set.prm"},
      {"a set's .prg", {{"set.prm", Text(Prm)}, {"set.prg", PatternBytes(16384, 1)}}, "set.prg", "set.prg"},
      {"a set's .chr without regard to case",
       {{"set.prm", Text(Prm)}, {"set.prg", PatternBytes(16384, 1)}, {"Set.Chr", PatternBytes(8192, 2)}},
       "SET.CHR",
       "Set.Chr"},
      {"a .nam of no set", {{"game.nes", Image("G")}, {"lone.nam", Text("Title\r\n")}}, "lone.nam", "lone.nam"},
      {"a .prm of no set", {{"game.nes", Image("G")}, {"lone.PRM", Text("junk")}}, "lone.prm", "lone.PRM"},
      {"a header file", {{"game.nes", Image("G")}, {"game.hdr", Slice(Image("G"), 0, 16)}}, "Game.HDR", "game.hdr"},
      {"an old list", {{"game.nes", Image("G")}, {"list.txt", Text("old list\r\n")}}, "list.txt", ""},
      {"a 3-byte file", {{"game.nes", Image("G")}, {"x.nes", Text("NES")}}, "x.nes", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Work);
    for (const auto& [name, bytes] : c.Files) Put(name, bytes);
    const FileSnapshot before = Files();
    // Both forms of the list command run over the same files. After a refusal the second finds
    // them unchanged; where the list is accepted, it replaces the list that the first has just
    // written.
    for (const char* tool : {"l", "L:S"}) {
      SCOPED_TRACE(tool);
      const PipedRun run = Run({tool, c.ListName});
      if (!c.Refusal.empty()) {
        ExpectRefused(run, "Cannot write over the source file: " + c.Refusal);
        EXPECT_EQ(Files(), before);
      } else {
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        const Bytes bytes = Get(c.ListName);
        const std::string list(bytes.begin(), bytes.end());
        // The old contents do not mention game.nes, so finding it proves that a new list was
        // written. The 3-byte x.nes is replaced because it is too short for an image header.
        EXPECT_NE(list.find("game.nes"), std::string::npos) << list;
      }
    }
  }
}

// --- Read-only images are read ---------------------------------------------------

TEST_F(FileSafety, ReadOnlyImagesAreReadAndOnlyTheWritingToolsRefuseThem) {
  const Bytes image = Image("Locked");
  Put("game.nes", image);
  Put("set.prm", Text(Prm));
  Put("set.prg", PatternBytes(16384, 1));
  Put("set.nam", TitleBlockOf("Set"));
  Put("good.hdr", Slice(Image(""), 0, 16));
  for (const char* name : {"game.nes", "set.prm", "set.prg", "set.nam", "good.hdr"}) chmod(At(name).c_str(), 0444);

  struct Case {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Shows;
  };
  // The order matters: the list runs first, while the images are game.nes, set.prm and good.hdr,
  // three in all. The later runs add files such as game.ffe and set.nes, which would raise the
  // count.
  const Case cases[] = {
      {{"l", "../list.txt"}, 0, "List complete. Added 3 images to list."},  // good.hdr is one too
      {{"game.nes"}, 0, "Image title         Locked"},
      {{"c", "game.nes"}, 0, "FFE target file     game.ffe"},
      {{"s", "game.nes"}, 0, "Pasofami target     game.prm"},
      {{"v", "game.nes"}, 0, "iNES header file    game.hdr"},
      {{"j", "set.prm"}, 0, "iNES target file    set.nes"},
      {{"e", "game.nes"}, 1, "cartola: Cannot open file: game.nes"},
      {{"o", "game.nes", "good.hdr"}, 1, "cartola: Cannot open file: game.nes"},
      {{"e", "set.prm"}, 1, "cartola: Cannot open file: set.prm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments.back());
    const PipedRun run = Run(c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
    EXPECT_NE(run.Output.find(c.Shows), std::string::npos) << run.Output;
  }
  EXPECT_EQ(Get("game.nes"), image);
  // One PRG bank, no CHR part since the set has none, and the title from the .nam: 16 + 16384 +
  // 128 = 16528 bytes.
  EXPECT_EQ(Get("set.nes").size(), 16u + 16384 + 128);
}

TEST_F(FileSafety, AShortFileIsNoImageAndAMissingOneIsNotFound) {
  Put("empty.nes", {});
  Put("three.nes", Text("NES"));
  fs::create_directory(At("dir.nes"));
  // Four different failures behind one command: files of 0 and 3 bytes open but cannot hold a
  // 16-byte header, a missing name is reported as not found, and a directory exists but is not
  // opened as a file.
  const std::pair<const char*, const char*> cases[] = {
      {"empty.nes", "Not a Nintendo image file: empty.nes"},
      {"three.nes", "Not a Nintendo image file: three.nes"},
      {"missing.nes", "File not found: missing.nes"},
      {"dir.nes", "Cannot open file: dir.nes"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    ExpectRefused(Run({"w", name}), message);
  }
}

// --- Sizes the record cannot hold ------------------------------------------------

TEST_F(FileSafety, AFileOverTwoGigabytesIsNoImage) {
  // The header is a valid one, so only the size can be the reason for the refusal.
  Put("huge.nes", Slice(Image(""), 0, 16));
  // 5 GiB is 5368709120 bytes. Cut to 32 bits that would be 1073741824, a positive and believable
  // 1 GiB, so a size narrowed too early would pass unnoticed. The shift is done in uintmax_t
  // because the result does not fit an int.
  fs::resize_file(At("huge.nes"), uintmax_t{5} << 30);  // sparse: nothing reaches the disk
  Put("game.nes", Image("G"));

  ExpectRefused(Run({"w", "huge.nes"}), "Not a Nintendo image file: huge.nes");
  ExpectRefused(Run({"c", "huge.nes"}), "Not an iNES or FFE image file: huge.nes");
  // The oversized file must not stop the listing: game.nes is still counted, and huge.nes is left
  // out of both the count and the text.
  const PipedRun list = Run({"L:S", "../list.txt"});
  EXPECT_NE(list.Output.find("List complete. Added 1 image to list."), std::string::npos) << list.Output;
  const Bytes text = ReadFileBytes(Dir.Path + "/list.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()).find("huge.nes"), std::string::npos);
}

// --- A real small disk ------------------------------------------------------------

// A tmpfs of `size` mounted over a directory for as long as it lives; only
// root may mount, so elsewhere Mounted stays false.
struct SmallDisk {
  SmallDisk(const std::string& path, const std::string& size) : Path(path) {
    fs::create_directories(path);
    // The user check comes first, so no mount is attempted for anyone but root. A failed mount
    // only leaves Mounted false, and the tests then skip.
    Mounted =
        geteuid() == 0 &&
        std::system(("mount -t tmpfs -o size=" + size + " tmpfs " + ShellQuote(path) + " 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    if (Mounted && std::system(("umount " + ShellQuote(Path)).c_str()) != 0) {
    }  // best effort in teardown
  }
  bool MakeReadOnly() const { return std::system(("mount -o remount,ro " + ShellQuote(Path)).c_str()) == 0; }
  std::string Path;
  bool Mounted = false;
};

// Writes a file until the disk takes no more.
void FillDisk(const std::string& path) {
  // Call this only on a disk of limited size, since nothing else ends the loop. A short write
  // still counts as progress; the next one then fails for lack of space. If the open fails, the
  // first write fails too and the loop ends at once.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::vector<char> block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
}

TEST_F(FileSafety, AFullDiskLeavesOldTargetsAndNoPartialFile) {
  SmallDisk disk(Work, "256k");
  if (!disk.Mounted) GTEST_SKIP() << "needs root and a tmpfs mount";
  Put("game.nes", Image("T"));
  // Every target already exists with 200 bytes. A run that emptied or overwrote its target before
  // finding the disk full would show up in the snapshot.
  for (const char* old :
       {"game.ffe", "game.prm", "game.prg", "game.chr", "game.nam", "game.hdr", "set.nes", "list.txt"})
    Put(old, Bytes(200, 0x0e));
  Put("set.prm", Text(Prm));
  Put("set.prg", PatternBytes(16384, 1));
  FillDisk(At("filler"));
  // Includes the filler, so a run may not make room for itself by touching that file either.
  const FileSnapshot before = Files();

  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"c", "game.nes"}, "Cannot write target file: game.ffe"},
      {{"s", "game.nes"}, "Cannot write target file: game.prg"},
      {{"j", "set.prm"}, "Cannot write target file: set.nes"},
      {{"v", "game.nes"}, "Cannot write target file: game.hdr"},
      {{"l", "list.txt"}, "Cannot write list file: list.txt"},
  };
  for (const auto& [arguments, message] : runs) {
    SCOPED_TRACE(arguments[0]);
    ExpectRefused(Run(arguments), message);
    EXPECT_EQ(Files(), before);
  }
  // Looking at an image needs no room on the disk, so it still works when nothing can be written.
  EXPECT_EQ(Run({"w", "game.nes"}).ExitCode, 0);
}

TEST_F(FileSafety, ImagesOnReadOnlyStorageAreRead) {
  SmallDisk disk(Work, "1m");
  if (!disk.Mounted) GTEST_SKIP() << "needs root and a tmpfs mount";
  // Must come before the remount, after which the test itself cannot write here any more.
  Put("game.nes", Image("Stored"));
  if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot remount read-only";

  EXPECT_EQ(Run({"w", "game.nes"}).ExitCode, 0);
  // The list goes to the directory above, outside the mounted disk, so only the reading of the
  // images depends on the read-only storage.
  const PipedRun list = Run({"l", Dir.Path + "/list.txt"});
  EXPECT_NE(list.Output.find("List complete. Added 1 image to list."), std::string::npos) << list.Output;
  // The converter reads its source and fails at the new file, while the editor already fails at
  // opening the image, because it saves into the file it opened.
  ExpectRefused(Run({"c", "game.nes"}), "Cannot write target file: game.ffe");
  ExpectRefused(Run({"e", "game.nes"}), "Cannot open file: game.nes");
  EXPECT_EQ(Entries(), std::vector<std::string>{"game.nes"});
}

}  // namespace

}  // namespace cartola
