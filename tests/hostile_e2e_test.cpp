// The built program on hostile input, every tool on every case, output piped:
// each run ends by itself, shows its screen or a clear error box (exit code
// 1, 0 otherwise), sends no control byte, and changes no file but the tool's own targets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_snapshot.h"
#include "support/image_checks.h"
#include "support/key_scripts.h"
#include "support/piped_run.h"
#include "support/posix/run_as_nobody.h"
#include "support/terminal_session.h"
#include "support/test_files.h"

namespace cartola {

namespace fs = std::filesystem;

namespace {

const std::string Binary = CARTOLA_BINARY;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// 128 title bytes without an end: escape sequences, C0 and C1 controls, DEL.
Bytes HostileTitle() {
  std::string title =
      "\x1b[2J\x1b]0;owned\x07\x1b[31m\x9b"
      "6n\x1bP+q\x1b\\\x7f\x08\x0e\x0f";
  for (int byte = 1; title.size() < 128; ++byte) {
    if (byte == 0x0D || byte == 0x0A || byte == 0x1A) continue;  // would end the title
    title += static_cast<char>(byte % 0x20 == 0 ? 0x9b : byte % 0x20);
  }
  return BytesOf(title.substr(0, 128));
}

Bytes InesHeader(uint8_t prg, uint8_t chr, uint8_t flags6 = 0) {
  Bytes header = {'N', 'E', 'S', 0x1a, prg, chr, flags6, 0};
  header.resize(16, 0);
  return header;
}

Bytes Joined(std::vector<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

Bytes FfeHeader(const Bytes& title) {
  Bytes header(512, 0);
  header[0] = 0x80;
  header[1] = 0xff;
  header[8] = 0xaa;
  header[9] = 0xbb;
  std::copy(title.begin(), title.end(), header.begin() + 384);
  return header;
}

Bytes Prefix(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// A small well-formed iNES image: one page of each ROM, a title when given.
Bytes Image(const std::string& title = "") {
  InesFixture fixture;
  fixture.Chr = 1;
  fixture.WithTitle = !title.empty();
  fixture.Title = title;
  return MakeInes(fixture);
}

const std::string Prm = "V             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a";

// Headers as real collections hold them. "NES" 1Ah, `rest` from byte 4, zeros to 16 bytes.
Bytes HeaderOf(const Bytes& rest) {
  Bytes header = Joined({{'N', 'E', 'S', 0x1a}, rest});
  header.resize(16, 0);
  return header;
}

// A ripper's tag in bytes 7 to 15: mapper 12 (byte 6 alone), 8 PRG and 7 CHR
// pages, trainer, battery, four-screen, vertical.
Bytes DiskDudeImage() {
  const Bytes tag = {'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'};
  return Joined({{'N', 'E', 'S', 0x1a, 0x08, 0x07, 0xcf}, tag, PatternBytes(512 + 8 * 16384 + 7 * 8192, 11)});
}

// iNES 1.0 with VS UniSystem, 16 KB of PRG RAM, PAL and byte 10 set.
Bytes VsImage() { return Joined({HeaderOf({2, 1, 0x00, 0x01, 0x02, 0x01, 0x32}), PatternBytes(32768 + 8192, 12)}); }

// 2 PRG and 1 CHR page declared (40,976 bytes), cut at 30,000.
Bytes CutDump() { return Prefix(Joined({HeaderOf({2, 1, 0x01}), PatternBytes(40960, 13)}), 30000); }

// NES 2.0 with 1 KB of PRG ROM (exponent form) and 8 KB of CHR ROM: 9,232
// bytes, or 9,360 with a title.
Bytes SmallNes2Image(const std::string& title = "") {
  return Joined({HeaderOf({0x28, 0x01, 0x00, 0x08, 0x00, 0x0f}), PatternBytes(1024 + 8192, 14),
                 title.empty() ? Bytes{} : TitleBlockOf(title)});
}

// One hostile situation: files made in the case's directory and the name
// given to every tool.
struct HostileCase {
  const char* Name;
  std::function<std::string(const std::string& dir)> Make;  // returns the argument
  bool Refused;                                             // every tool that opens the image refuses it
  bool AsNobody = false;                                    // run without root's right to write anywhere
  const char* ViewShows = "";                               // a text the view of the image shows
  // Files no tool may change, but for a tool that writes into the image
  // named (found without regard to case) and is not refused.
  std::vector<std::string> Kept = {};
  std::vector<std::string> RefusingTools = {};  // tools that must end in the error box
  std::vector<std::string> Aliases = {};        // hard links of the image: they change with it
};

const std::vector<std::string> ListTools = {"l", "L", "l:s", "L:S"};

std::vector<std::string> With(std::vector<std::string> tools, const std::vector<std::string>& more) {
  tools.insert(tools.end(), more.begin(), more.end());
  return tools;
}

std::string MakeFile(const std::string& dir, const std::string& name, const Bytes& bytes) {
  WriteFileBytes(dir + "/" + name, bytes);
  return name;
}

std::string MakeLink(const std::string& dir, const std::string& name, const std::string& to) {
  fs::create_symlink(to, dir + "/" + name);
  return name;
}

std::string MakeHardLink(const std::string& dir, const std::string& name, const std::string& to) {
  fs::create_hard_link(dir + "/" + to, dir + "/" + name);
  return name;
}

// A file of `size` bytes that holds only an iNES header: sparse, so nothing
// but the header reaches the disk.
std::string MakeSparseImage(const std::string& dir, const std::string& name, int64_t size) {
  MakeFile(dir, name, InesHeader(1, 1));
  fs::resize_file(dir + "/" + name, static_cast<uintmax_t>(size));
  return name;
}

const char* const TargetExtensions[] = {".ffe", ".prm", ".prg", ".chr", ".nam", ".hdr"};

std::string LongDirectory(const std::string& dir, size_t length) {
  std::string path;
  while (path.size() < length) path += std::string(60, 'd') + "/";
  fs::create_directories(dir + "/" + path);
  return path;
}

std::vector<HostileCase> Cases() {
  const Bytes title = HostileTitle();
  return {
      {"ines_shorter_than_declared",
       [](const std::string& d) {
         return MakeFile(d, "short.nes", Joined({InesHeader(2, 1, 0x04), PatternBytes(1000, 1)}));
       },
       false},
      {"ffe_shorter_than_its_header",
       [](const std::string& d) { return MakeFile(d, "short.ffe", Prefix(FfeHeader({}), 300)); }, false},
      {"zero_length", [](const std::string& d) { return MakeFile(d, "empty.nes", {}); }, true},
      {"fifteen_bytes", [](const std::string& d) { return MakeFile(d, "tiny.nes", Prefix(InesHeader(1, 1), 15)); },
       true},
      {"page_counts_255",
       [](const std::string& d) {
         return MakeFile(d, "big.nes", Joined({InesHeader(255, 255, 0xff), PatternBytes(300, 2)}));
       },
       false, false, "Program size        4177920 bytes (255 x 16kb pages)"},
      {"ines_hostile_title",
       [title](const std::string& d) {
         return MakeFile(d, "title.nes", Joined({InesHeader(1, 0), PatternBytes(16384, 3), title}));
       },
       false, false, "Image title         \xe2\x86\x90[2J\xe2\x86\x90]0;owned"},
      {"ffe_hostile_title",
       [title](const std::string& d) {
         return MakeFile(d, "title.ffe", Joined({FfeHeader(title), PatternBytes(16384, 4)}));
       },
       false},
      {"pasofami_hostile_set",
       [title](const std::string& d) {
         MakeFile(d, "set.prg", PatternBytes(100, 5));
         MakeFile(d, "set.chr", {1});
         MakeFile(d, "set.nam", Joined({title, title}));
         return MakeFile(d, "set.prm", Joined({title, BytesOf("\r\n")}));
       },
       false},
      {"pasofami_odd_companions",
       [](const std::string& d) {
         MakeLink(d, "odd.chr", "/dev/zero");
         fs::create_directory(d + "/odd.nam");
         MakeFile(d, "odd.prg", PatternBytes(16384, 6));
         return MakeFile(d, "odd.prm", BytesOf(Prm));
       },
       false},
      {"directory",
       [](const std::string& d) {
         fs::create_directory(d + "/dir.nes");
         return std::string("dir.nes");
       },
       true},
      {"fifo",
       [](const std::string& d) {
         mkfifo((d + "/fifo.nes").c_str(), 0644);
         return std::string("fifo.nes");
       },
       true},
      {"dangling_link", [](const std::string& d) { return MakeLink(d, "dangling.nes", "nowhere/missing.nes"); }, true},
      {"looping_link", [](const std::string& d) { return MakeLink(d, "loop.nes", "loop.nes"); }, true},
      {"device_zero", [](const std::string& d) { return MakeLink(d, "zero.nes", "/dev/zero"); }, true},
      {"device_null", [](const std::string& d) { return MakeLink(d, "null.nes", "/dev/null"); }, true},
      {"name_with_spaces", [](const std::string& d) { return MakeFile(d, "my game (v1).nes", Image()); }, false, false,
       "Filename            my game (v1).nes (24592 bytes)"},
      {"name_with_quotes", [](const std::string& d) { return MakeFile(d, "it's \"q\" `x` $HOME.nes", Image()); }, false,
       false, "Filename            it's \"q\" `x` $HOME.nes (24592 bytes)"},
      {"name_with_leading_dashes", [](const std::string& d) { return MakeFile(d, "--help.nes", Image()); }, false,
       false, "Filename            --help.nes (24592 bytes)"},
      {"name_non_ascii",
       [](const std::string& d) { return MakeFile(d, "\xc3\x89T\xc3\x89 \xe6\x97\xa5\xe6\x9c\xac.NES", Image()); },
       false, false, "Filename            \xc3\x89T\xc3\x89 ??.NES (24592 bytes)"},
      {"name_with_escape_bytes", [](const std::string& d) { return MakeFile(d, "\x1b[2Jx\x07\x9b.nes", Image()); },
       false, false, "Filename            ?[2Jx??.nes (24592 bytes)"},
      {"path_of_300_characters",
       [](const std::string& d) { return MakeFile(d, LongDirectory(d, 300) + "game.nes", Image()); }, false},
      {"path_of_3000_characters",
       [](const std::string& d) { return MakeFile(d, LongDirectory(d, 3000) + "game.nes", Image()); }, false},
      // Two images whose names differ only in case: the one named is the one
      // used, and the other stays as it is.
      {"names_differ_in_case",
       [](const std::string& d) {
         MakeFile(d, "game.nes", Image("Other"));
         return MakeFile(d, "Game.nes", Image("Named"));
       },
       false,
       false,
       "Image title         Named",
       {"game.nes"},
       ListTools},
      // The name given is a dangling link; the image found without regard to
      // case is the source, and a target linked to it is refused.
      {"source_found_past_dangling_link",
       [](const std::string& d) {
         MakeFile(d, "GAME.NES", Image("Real"));
         MakeLink(d, "game.ffe", "GAME.NES");
         return MakeLink(d, "game.nes", "nowhere.nes");
       },
       false,
       false,
       "Image title         Real",
       {"GAME.NES"},
       With(ListTools, {"c"})},
      // Every target name is a link to another file: the links are replaced,
      // the file stays.
      {"targets_link_elsewhere",
       [](const std::string& d) {
         MakeFile(d, "other.bin", PatternBytes(300, 7));
         for (const char* ext : TargetExtensions) MakeLink(d, std::string("game") + ext, "other.bin");
         return MakeFile(d, "game.nes", Image("T"));
       },
       false,
       false,
       "",
       {"other.bin"},
       ListTools},
      // Target names that are hard links of the source are the source.
      {"targets_hard_link_the_source",
       [](const std::string& d) {
         MakeFile(d, "game.nes", Image("T"));
         for (const char* ext : {".ffe", ".prg", ".hdr"}) MakeHardLink(d, std::string("game") + ext, "game.nes");
         return std::string("game.nes");
       },
       false,
       false,
       "",
       {"game.nes"},
       With(ListTools, {"c", "s", "v"}),
       {"game.ffe", "game.prg", "game.hdr"}},
      // Only read by most tools; the two that write into it refuse it.
      {"read_only_image",
       [](const std::string& d) {
         MakeFile(d, "ro.nes", Image("Locked"));
         chmod((d + "/ro.nes").c_str(), 0444);
         return std::string("ro.nes");
       },
       false,
       false,
       "Image title         Locked",
       {"ro.nes"},
       With(ListTools, {"e", "o_into_case"})},
      {"three_bytes", [](const std::string& d) { return MakeFile(d, "three.nes", BytesOf("NES")); }, true, false,
       "Not a Nintendo image file: three.nes"},
      {"larger_than_2gb", [](const std::string& d) { return MakeSparseImage(d, "huge.nes", int64_t{5} << 30); }, true,
       false, "Not a Nintendo image file: huge.nes"},
      {"cut_dump", [](const std::string& d) { return MakeFile(d, "cut.nes", CutDump()); }, false, false,
       "Missing  10976 bytes: the file is shorter than its header declares"},
      {"ripper_tag", [](const std::string& d) { return MakeFile(d, "tag.nes", DiskDudeImage()); }, false, false,
       "Bank mode           12 "},
      {"ines_1_0_fields", [](const std::string& d) { return MakeFile(d, "vs.nes", VsImage()); }, false, false,
       "Console type        VS UniSystem"},
      {"nes2_sizes_inside_a_page", [](const std::string& d) { return MakeFile(d, "small.nes", SmallNes2Image()); },
       false, false, "Image title         (none)"},
      {"header_and_title_sized_file",
       [](const std::string& d) {
         return MakeFile(d, "only.nes", Joined({InesHeader(0, 0), PatternBytes(112, 15)}));
       },
       false, false, "Image title         (none)"},
      // A set whose .chr and .nam are there but cannot be read: no tool
      // takes them for missing.
      {"pasofami_unreadable_companions",
       [](const std::string& d) {
         MakeFile(d, "set.prg", PatternBytes(16384, 8));
         MakeFile(d, "set.chr", PatternBytes(8192, 9));
         MakeFile(d, "set.nam", BytesOf("Title"));
         chmod((d + "/set.chr").c_str(), 0);
         chmod((d + "/set.nam").c_str(), 0);
         return MakeFile(d, "set.prm", BytesOf(Prm));
       },
       false,
       true,
       "",
       {},
       {"w", "short_form_view", "j", "e", "c", "s", "v"}},
      {"read_only_target_directory",
       [](const std::string& d) {
         fs::create_directory(d + "/ro");
         MakeFile(d, "ro/game.nes", Image("Title"));
         EXPECT_EQ(0, chown((d + "/ro/game.nes").c_str(), 65534, 65534));
         chmod((d + "/ro").c_str(), 0555);
         return std::string("ro/game.nes");
       },
       false, true},
  };
}

// A tool's command line for the case's argument, and the files it may write.
struct ToolRun {
  const char* Name;
  std::vector<std::string> (*Arguments)(const std::string& x);
  std::vector<std::string> TargetExtensions;  // beside the image, same base name
  bool TargetIsArgument = false;              // the list file, the image of tool o
  bool OpensImage = true;
  bool WritesGoodImage = false;  // tool o loading the case as header file
};

const std::vector<ToolRun> Tools = {
    {"short_form_view", [](const std::string& x) { return std::vector<std::string>{x}; }, {}},
    {"w",
     [](const std::string& x) {
       return std::vector<std::string>{"w", x};
     },
     {}},
    {"c",
     [](const std::string& x) {
       return std::vector<std::string>{"c", x};
     },
     {".ffe", ".nes"}},
    {"s",
     [](const std::string& x) {
       return std::vector<std::string>{"s", x};
     },
     {".prm", ".prg", ".chr", ".nam"}},
    {"j",
     [](const std::string& x) {
       return std::vector<std::string>{"j", x};
     },
     {".nes"}},
    {"e",
     [](const std::string& x) {
       return std::vector<std::string>{"e", x};
     },
     {}},
    {"v",
     [](const std::string& x) {
       return std::vector<std::string>{"v", x};
     },
     {".hdr"}},
    {"o_into_case",
     [](const std::string& x) {
       return std::vector<std::string>{"o", x, "good.hdr"};
     },
     {".nes"},
     true},
    {"o_from_case",
     [](const std::string& x) {
       return std::vector<std::string>{"o", "good.nes", x};
     },
     {},
     false,
     true,
     true},
    {"l",
     [](const std::string& x) {
       return std::vector<std::string>{"l", x};
     },
     {},
     true,
     false},
    {"L",
     [](const std::string& x) {
       return std::vector<std::string>{"L", x};
     },
     {},
     true,
     false},
    {"l:s",
     [](const std::string& x) {
       return std::vector<std::string>{"l:s", x};
     },
     {},
     true,
     false},
    {"L:S",
     [](const std::string& x) {
       return std::vector<std::string>{"L:S", x};
     },
     {},
     true,
     false},
};

std::string Lower(std::string text) {
  for (char& ch : text) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  return text;
}

// The argument without its extension (the last dot's part of the file name).
std::string Stem(const std::string& x) {
  const size_t slash = x.rfind('/');
  const size_t dot = x.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? x.substr(0, dot) : x;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool MayChange(const ToolRun& tool, const HostileCase& hostile, const std::string& x, const std::string& path) {
  std::vector<std::string> allowed;
  for (const std::string& ext : tool.TargetExtensions) allowed.push_back(Lower(Stem(x) + ext));
  if (tool.TargetIsArgument) allowed.push_back(Lower(x));
  if (tool.TargetIsArgument && tool.OpensImage)
    for (const std::string& alias : hostile.Aliases) allowed.push_back(alias);
  if (tool.WritesGoodImage) allowed.push_back("good.nes");
  // A target that is a symbolic link is replaced, never written through.
  for (const std::string& name : allowed) {
    if (Lower(path) == name) return true;
  }
  return false;
}

struct RunResult {
  int ExitCode = -1;
  std::string Output;
};

RunResult RunTool(const std::string& dir, const std::vector<std::string>& arguments, const std::string& binary,
                  bool asNobody, const std::string& outputFile) {
  std::string command = "cd " + ShellQuote(dir) + " && ";
  if (asNobody) command += AsNobody;
  command += "timeout -k 2 10 " + ShellQuote(binary);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  command += " </dev/null >" + ShellQuote(outputFile) + " 2>&1";
  const int status = std::system(command.c_str());
  RunResult result;
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Output = Text(ReadFileBytes(outputFile));
  return result;
}

// Only line ends and text: no escape sequence, no other control byte.
bool HasControlBytes(const std::string& output) {
  return std::any_of(output.begin(), output.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return (byte < 0x20 && byte != '\n') || byte == 0x7f;
  });
}

TEST(HostileInput, EveryToolOnEveryCase) {
  TempDir root;
  chmod(root.Path.c_str(), 0755);  // the runs without root's rights must reach their directory
  const std::string output = root.Path + "/output.txt";
  const bool nobodyRuns = CanRunAsNobody();
  const std::string nobodyBinary = nobodyRuns ? ProgramCopyForNobody(root.Path) : "";
  int runs = 0;
  for (const HostileCase& hostile : Cases()) {
    if (hostile.AsNobody && !nobodyRuns) continue;
    for (const ToolRun& tool : Tools) {
      SCOPED_TRACE(std::string(hostile.Name) + " / " + tool.Name);
      const std::string dir = root.Path + "/" + hostile.Name + "-" + std::to_string(runs);
      fs::create_directory(dir);
      chmod(dir.c_str(), 0755);
      MakeFile(dir, "good.nes", Image("Good"));
      MakeFile(dir, "good.hdr", InesHeader(1, 1, 0x01));
      const std::string x = hostile.Make(dir);
      const FileSnapshot before = SnapshotTree(dir);

      const RunResult result =
          RunTool(dir, tool.Arguments(x), hostile.AsNobody ? nobodyBinary : Binary, hostile.AsNobody, output);
      ++runs;
      EXPECT_FALSE(HasControlBytes(result.Output)) << result.Output;
      const bool errorBox = result.Output.find("Error!") != std::string::npos;
      // A list that leaves out a file it cannot read names it and fails.
      const bool leftOut = result.Output.find("; it is not in the list") != std::string::npos;
      // A name that begins with "-" as the only argument reads as an option.
      const bool option = std::string(tool.Name) == "short_form_view" && x[0] == '-';
      EXPECT_EQ(result.ExitCode, option ? 2 : errorBox || leftOut ? 1 : 0) << result.Output;
      EXPECT_TRUE(errorBox || result.Output.find("Cartola v3.40") != std::string::npos) << result.Output;
      if (option) {
        EXPECT_NE(result.Output.find("Cartola Usage Screen"), std::string::npos) << result.Output;
      }
      const bool view = std::string(tool.Name) == "w" || (std::string(tool.Name) == "short_form_view" && !option);
      if (view && *hostile.ViewShows) {
        EXPECT_NE(result.Output.find(hostile.ViewShows), std::string::npos) << result.Output;
      }
      const bool refusing = Contains(hostile.RefusingTools, tool.Name);
      if ((hostile.Refused && tool.OpensImage) || refusing) {
        EXPECT_TRUE(errorBox) << result.Output;
      }
      const std::vector<std::string> changed = ChangedPaths(before, SnapshotTree(dir));
      for (const std::string& path : changed) {
        EXPECT_TRUE(MayChange(tool, hostile, x, path)) << "changed: " << path;
      }
      const bool writesNamedImage = tool.TargetIsArgument && tool.OpensImage && !refusing;
      for (const std::string& kept : hostile.Kept) {
        EXPECT_TRUE(writesNamedImage || !Contains(changed, kept)) << "changed: " << kept;
      }
      // No temporary file is left behind, whatever the run's end.
      for (const auto& [path, what] : SnapshotTree(dir)) {
        EXPECT_EQ(fs::path(path).filename().string().rfind(".cartola-", 0), std::string::npos) << path;
      }
    }
  }
  std::printf("%d runs of the program on hostile input\n", runs);
}

// --- Real-world headers through every header write, with keys piped in -------

using namespace terminal_keys;

// From the editor's title row: to item `item`, `keys` there, back to the
// title row, then "Save and exit", two rows up from it whatever rows the
// header adds.
std::string EditThenSave(int item, const std::string& keys) {
  return Repeat(Down, item - 1) + keys + Repeat(Up, item - 1) + Up + Up + Enter;
}

std::string TitleThenSave(const std::string& title) { return Enter + title + Enter + EditThenSave(1, ""); }

// One run of a tool that writes the header of game.nes.
struct HeaderWrite {
  const char* What;
  Bytes Image;
  std::vector<std::string> Arguments;  // on game.nes; tool o loads new.hdr
  std::string Keys;
  Bytes HeaderFile;
  int ExitCode;
  const char* Says;       // a text of the run's output
  Bytes Expected;         // game.nes after the run
  const char* ViewShows;  // a text of the view of game.nes after the run
};

std::vector<HeaderWrite> HeaderWrites() {
  const std::vector<std::string> edit = {"e", "game.nes"};
  const std::vector<std::string> load = {"o", "game.nes", "new.hdr"};
  const Bytes tag = DiskDudeImage();
  const Bytes vs = VsImage();
  const Bytes cut = CutDump();
  const Bytes plainVs = Joined({HeaderOf({2, 1}), Prefix(Bytes(vs.begin() + 16, vs.end()), vs.size() - 16)});
  const char* const saved = "Image saved.";
  const char* const refused = "cartola: An error occured while writing the image Header.";
  return {
      {"ripper's tag, battery toggled",
       tag,
       edit,
       EditThenSave(6, Enter),
       {},
       0,
       saved,
       Changed(tag, {{6, 0xcd}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}),
       "Bank mode           12 "},
      {"iNES 1.0 fields, battery toggled",
       vs,
       edit,
       EditThenSave(6, Enter),
       {},
       0,
       saved,
       Changed(vs, {{6, 0x02}}),
       "Console type        VS UniSystem"},
      {"iNES 1.0 fields, next mapper",
       vs,
       edit,
       EditThenSave(5, Right),
       {},
       0,
       saved,
       Changed(vs, {{6, 0x10}}),
       "PRG RAM             16384 bytes (2 x 8kb pages)"},
      {"iNES 1.0 fields, one PRG page fewer",
       vs,
       edit,
       EditThenSave(2, Left),
       {},
       0,
       saved,
       Changed(vs, {{4, 1}}),
       "TV system           PAL"},
      {"iNES 1.0 fields, a title typed",
       vs,
       edit,
       TitleThenSave("Vs"),
       {},
       0,
       saved,
       Joined({vs, TitleBlockOf("Vs")}),
       "Byte 10             PAL, no PRG RAM, bus conflicts (32h)"},
      {"iNES 1.0 header loaded as it stands", plainVs, load, "", Prefix(vs, 16), 0, "Writing new iNES header", vs,
       "Console type        VS UniSystem"},
      {"a header declaring more than the image", vs, load, "", HeaderOf({8, 1}), 1,
       "cartola: The header declares 139280 bytes, the image holds 40976 bytes: new.hdr", vs,
       "Program size        32768 bytes"},
      {"cut dump, mirroring toggled",
       cut,
       edit,
       EditThenSave(4, Enter),
       {},
       0,
       saved,
       Changed(cut, {{6, 0x00}}),
       "Missing  10976 bytes: the file is shorter than its header declares"},
      {"cut dump, trainer switched on",
       cut,
       edit,
       EditThenSave(7, Enter),
       {},
       0,
       saved,
       Changed(cut, {{6, 0x05}}),
       "Missing  11488 bytes: the file is shorter than its header declares"},
      {"cut dump, a title typed", cut, edit, TitleThenSave("Whole"), {}, 1, refused, cut, "Image title         (none)"},
      // Made to fit (one PRG page, no CHR) and NES 2.0 first: still loaded short.
      {"cut dump made to fit, then a title typed",
       cut,
       edit,
       Down + Left + Down + Left + Repeat(Down, 6) + Enter + Repeat(Up, 8) + TitleThenSave("Whole"),
       {},
       1,
       refused,
       cut,
       "Image title         (none)"},
  };
}

TEST(RealWorldHeaders, EveryHeaderWriteKeepsWhatTheUserDidNotChange) {
  TempDir root;
  const std::string scratch = root.Path + "/scratch";
  fs::create_directory(scratch);
  int runs = 0;
  for (const HeaderWrite& c : HeaderWrites()) {
    SCOPED_TRACE(c.What);
    const std::string dir = root.Path + "/run" + std::to_string(runs++);
    fs::create_directory(dir);
    WriteFileBytes(dir + "/game.nes", c.Image);
    if (!c.HeaderFile.empty()) WriteFileBytes(dir + "/new.hdr", c.HeaderFile);

    const PipedRun run = RunCartolaPiped(scratch, dir, c.Arguments, c.Keys);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << run.Output;
    EXPECT_EQ(ReadFileBytes(dir + "/game.nes"), c.Expected);
    const PipedRun view = RunCartolaPiped(scratch, dir, {"w", "game.nes"});
    EXPECT_NE(view.Output.find(c.ViewShows), std::string::npos) << view.Output;
  }
}

TEST(RealWorldHeaders, TheListsShowTheMapperTheViewShows) {
  TempDir root;
  const std::string dir = root.Path + "/images";
  fs::create_directory(dir);
  WriteFileBytes(dir + "/tag.nes", DiskDudeImage());
  const PipedRun run = RunCartolaPiped(root.Path, dir, {"l", "list.txt"});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  const std::string list = Text(ReadFileBytes(dir + "/list.txt"));
  const size_t row = list.find(" tag.nes ");
  ASSERT_NE(row, std::string::npos) << list;
  EXPECT_NE(list.substr(row, list.find('\n', row) - row).find(" #12 "), std::string::npos) << list;
}

// Split then join gives the image back byte for byte; convert and back gives
// its size and data (FFE keeps no ROM sizes); the saved header is 16 bytes,
// or 144 with the title.
TEST(RealWorldHeaders, Nes2SizesInsideAPageComeBackWhole) {
  for (const std::string& title : {std::string(), std::string("Small")}) {
    SCOPED_TRACE(title);
    TempDir root;
    const std::string dir = root.Path + "/work";
    const std::string back = root.Path + "/back";
    fs::create_directory(dir);
    fs::create_directory(back);
    const Bytes image = SmallNes2Image(title);
    ASSERT_EQ(image.size(), title.empty() ? 9232u : 9360u);
    WriteFileBytes(dir + "/game.nes", image);

    EXPECT_EQ(RunCartolaPiped(root.Path, dir, {"s", "game.nes"}).ExitCode, 0);
    EXPECT_EQ(PathExists(dir + "/game.nam"), !title.empty());
    fs::rename(dir + "/game.nes", dir + "/original.nes");
    EXPECT_EQ(RunCartolaPiped(root.Path, dir, {"j", "game"}).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/game.nes"), image);

    EXPECT_EQ(RunCartolaPiped(root.Path, dir, {"c", "game.nes"}).ExitCode, 0);
    fs::copy_file(dir + "/game.ffe", back + "/game.ffe");
    EXPECT_EQ(RunCartolaPiped(root.Path, back, {"c", "game.ffe"}, Right + Enter).ExitCode, 0);  // " No" to the editor
    const Bytes converted = ReadFileBytes(back + "/game.nes");
    ASSERT_EQ(converted.size(), image.size());
    EXPECT_EQ(Bytes(converted.begin() + 16, converted.end()), Bytes(image.begin() + 16, image.end()));

    EXPECT_EQ(RunCartolaPiped(root.Path, dir, {"v", "game.nes"}).ExitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/game.hdr"),
              Joined({Prefix(image, 16), title.empty() ? Bytes{} : TitleBlockOf(title)}));
  }
}

// Run without root's rights: a file or directory that is there but cannot
// be read is an error, never "missing", and nothing is written.
TEST(HostileInput, UnreadableIsNotMissing) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs setpriv and root";
  TempDir root;
  chmod(root.Path.c_str(), 0755);
  const std::string binary = ProgramCopyForNobody(root.Path);
  const std::string output = root.Path + "/output.txt";
  struct Case {
    const char* Name;
    std::function<void(const std::string& dir)> Make;
    std::vector<std::string> Arguments;
    std::vector<std::string> Says;  // lines of standard error, each whole
    std::vector<std::string> Made;  // files the run may make
  };
  const auto set = [](const std::string& d, bool chrReadable) {
    MakeFile(d, "game.prm", BytesOf(Prm));
    MakeFile(d, "game.prg", PatternBytes(16384, 1));
    MakeFile(d, "game.chr", PatternBytes(8192, 2));
    MakeFile(d, "game.nam", BytesOf("Set title"));
    if (!chrReadable) chmod((d + "/game.chr").c_str(), 0);
    chmod((d + "/game.nam").c_str(), 0);
  };
  const Case cases[] = {
      {"join, .chr and .nam unreadable",
       [&](const std::string& d) { set(d, false); },
       {"j", "game.prm"},
       {"cartola: Cannot open file: game.chr"},
       {}},
      {"view, .nam unreadable",
       [&](const std::string& d) { set(d, true); },
       {"w", "game.prm"},
       {"cartola: Cannot open file: game.nam"},
       {}},
      {"list of a directory that cannot be read",
       [](const std::string& d) {
         MakeFile(d, "good.nes", Image("Good"));
         chmod(d.c_str(), 0333);
       },
       {"l", "list.txt"},
       {"cartola: Cannot read directory: ."},
       {}},
      {"list with a file that cannot be read",
       [](const std::string& d) {
         MakeFile(d, "good.nes", Image("Good"));
         MakeFile(d, "bad.nes", Image("Bad"));
         chmod((d + "/bad.nes").c_str(), 0);
       },
       {"l", "list.txt"},
       {"cartola: cannot read bad.nes; it is not in the list"},
       {"list.txt"}},
      {"list named over an image that cannot be read",
       [](const std::string& d) {
         MakeFile(d, "locked.nes", Image("Locked"));
         EXPECT_EQ(0, chown((d + "/locked.nes").c_str(), 65534, 65534));
         chmod((d + "/locked.nes").c_str(), 0200);
       },
       {"l", "locked.nes"},
       {"cartola: Cannot open file: locked.nes"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string dir = root.Path + "/" + std::to_string(&c - cases);
    fs::create_directory(dir);
    chmod(dir.c_str(), 0777);
    c.Make(dir);
    chmod(dir.c_str(), (fs::status(dir).permissions() & fs::perms::others_read) == fs::perms::none ? 0333 : 0777);
    const FileSnapshot before = SnapshotTree(dir);
    const RunResult result = RunTool(dir, c.Arguments, binary, true, output);
    chmod(dir.c_str(), 0777);
    EXPECT_EQ(result.ExitCode, 1) << result.Output;
    for (const std::string& line : c.Says)
      EXPECT_NE(result.Output.find(line + "\n"), std::string::npos) << result.Output;
    std::vector<std::string> expected = c.Made;
    EXPECT_EQ(ChangedPaths(before, SnapshotTree(dir)), expected);
  }
  const std::string listed = Text(ReadFileBytes(root.Path + "/3/list.txt"));
  EXPECT_NE(listed.find("good.nes"), std::string::npos);
  EXPECT_EQ(listed.find("bad.nes"), std::string::npos);
}

}  // namespace

}  // namespace cartola
