// Start-up: prepare the screen, insist on the documentation, run one tool.
#include "shell/startup.h"

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "shell/choice.h"
#include "shell/documentation.h"
#include "shell/ignored_files.h"
#include "shell/usage.h"
#include "tools/steps/archive_images.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// The match is exact and case-sensitive, and a second argument of whatever kind makes it false:
// `--help x` does not ask for help.
bool IsOnlyArgument(const std::vector<std::string>& arguments, const char* word) {
  return arguments.size() == 1 && arguments[0] == word;
}

// The usage screen for a command line that names no tool: asked for when
// there are no arguments, a wrong command line otherwise.
[[noreturn]] void ShowUsageFor(const std::vector<std::string>& arguments) {
  // UnknownToolWord fills the last argument only for a one-character word that is no tool: `x` is
  // named on standard error, while `c` without a file is a known tool with too few arguments and
  // gets the usage line alone.
  ShowUsage(ToolTable(), arguments.empty() ? ExitDone : ExitWrongCommandLine, UnknownToolWord(arguments, ToolTable()));
}

}  // namespace

// Row order matters in two ways: the first row serves the short form, and ToolNamed returns the
// first row that matches. `d:f` does not swallow `d:f1` only because both set WholeWord. The
// counts include the tool's letters, so 2 and 2 means exactly one file. The usage rows add up to
// 12, which with the heading fills the 13 rows of ToolRows; one more would push the notes below
// them down. The `d:` variants therefore have no row and are mentioned in that of `d`.
const std::vector<ToolEntry>& ToolTable() {
  // The lists' note on letter case is the simple list's second row.
  static const std::vector<ToolEntry> tools = {
      {"w",
       2,
       2,
       false,
       {"|Br|w       |wh|Vie|Br|w|wh| image information (default)"},
       [](const CommandLine& line) { RunView(line.FileName); }},
      {"c",
       2,
       2,
       false,
       {"|Br|c       |Br|C|wh|onvert a Cartola to FFE and vice versa"},
       [](const CommandLine& line) { RunConvert(line.FileName); },
       false,
       false,
       true},
      {"s",
       2,
       2,
       false,
       {"|Br|s       |Br|S|wh|plit an iNES/FFE image to Pasofami format"},
       [](const CommandLine& line) { RunSplit(line.FileName); },
       false,
       false,
       true},
      {"j",
       2,
       2,
       false,
       {"|Br|j       |Br|J|wh|oin a Pasofami image to NES format"},
       [](const CommandLine& line) { RunJoin(line.FileName); },
       false,
       false,
       true},
      {"e",
       2,
       2,
       false,
       {"|Br|e       |Br|E|wh|dit a Cartola"},
       [](const CommandLine& line) { RunEdit(line.FileName); },
       false,
       false,
       true},
      {"o",
       3,
       3,
       false,
       {"|Br|o       |wh|L|Br|o|wh|ad a header (from a file) to an iNES image (req [header filename])"},
       [](const CommandLine& line) { RunLoadHeader(line.FileName, line.HeaderName); },
       false,
       false,
       true},
      {"v",
       2,
       2,
       false,
       {"|Br|v       |wh|Sa|Br|v|wh|e an iNES header to a file"},
       [](const CommandLine& line) { RunSaveHeader(line.FileName); },
       false,
       false,
       true},
      {"l",
       2,
       2,
       true,
       {"|Br|l       |wh|Make a detailed |Br|l|wh|ist of all images in current directory"},
       [](const CommandLine& line) { RunDetailedList(line.FileName, line.UpperCase); }},
      {"l:s",
       2,
       2,
       true,
       {"|Br|l:s     |wh|Make a |Br|s|wh|imple list of all images in current directory",
        "        [Note: lower case `l' for 8bit ASCII; upper case for 7bit ASCII]"},
       [](const CommandLine& line) { RunSimpleList(line.FileName, line.UpperCase); }},
      {"d",
       2,
       2,
       false,
       {"|Br|d       |wh|Check image by NES 2.0 database (|Br|d:l|wh| list, |Br|d:f|wh|/|Br|d:f1|wh| fix directory)"},
       [](const CommandLine& line) { RunCheckImage(line.FileName); }},
      {"d:l",
       2,
       3,
       false,
       {},
       [](const CommandLine& line) { RunCheckDirectory(line.FileName, line.HeaderName); },
       true},
      {"d:f",
       2,
       3,
       false,
       {},
       [](const CommandLine& line) { RunRepairDirectory(line.FileName, line.HeaderName); },
       true},
      {"d:f1",
       2,
       3,
       false,
       {},
       [](const CommandLine& line) { RunRepairDirectoryInesOne(line.FileName, line.HeaderName); },
       true},
      {"i",
       2,
       AnyNumberOfArguments,
       false,
       {"|Br|i       |Br|I|wh|nformation on many images, one JSON line each (for scripts)"},
       [](const CommandLine& line) { RunImageFacts(line.FileNames); },
       false,
       true},
  };
  // The table is built on the first call and stays the same object, so the Tool pointers of a
  // CommandLine remain valid and can be compared by address.
  return tools;
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
  return IsOnlyArgument(arguments, "--help") || IsOnlyArgument(arguments, "-h");
}

bool AsksForVersion(const std::vector<std::string>& arguments) { return IsOnlyArgument(arguments, "--version"); }

// Foretells what RunCommandLine will do with the same arguments, so the two must keep the same
// order of tests.
bool DrawsNoScreen(const std::vector<std::string>& arguments) {
  // Both cases end on the usage screen, which has to be drawn. ParseCommandLine would take such a
  // word for a file name and answer with the first tool.
  if (AsksForHelp(arguments) || IsUnknownOption(arguments)) return false;
  const CommandLine line = ParseCommandLine(arguments, ToolTable());
  // Tool is null for a wrong command line, such as `i` without a file; that shows the usage screen
  // too, so the answer is false.
  return line.Tool && line.Tool->DrawsNoScreen;
}

// Judges argument 1 alone: a later argument may begin with "-", and a lone "-" counts as unknown.
bool IsUnknownOption(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].empty() || arguments[0][0] != '-') return false;
  const std::string& first = arguments[0];
  return first != "--help" && first != "-h" && first != "--version";
}

void RunCartola() {
  InitScreenKit();
  SetTextAttribute(0x07);
  IgnoreBreak();
  // May open a message box, so the screen is set up first. With a missing or damaged manual the
  // program ends there and no tool is chosen.
  CheckDocumentation();
  RunCommandLine(ProgramArguments());
}

// ShowUsage ends the program, so each test below is reached only when the ones before it failed.
void RunCommandLine(const std::vector<std::string>& arguments) {
  if (AsksForHelp(arguments)) ShowUsage(ToolTable(), ExitDone);
  // Has to precede the parsing: `-x` has two characters and would be viewed as a file.
  if (IsUnknownOption(arguments)) ShowUsage(ToolTable(), ExitWrongCommandLine);
  const CommandLine line = ParseCommandLine(arguments, ToolTable());
  if (!line.Tool) ShowUsageFor(arguments);
  // Also true for an explicit `w game.nes`, but then no line is written, since argument 1 is a
  // single character. For `a.nes b.nes` the notice names a.nes. It must come before Run, which
  // does not return.
  if (line.Tool == &ToolTable().front()) ReportIgnoredFiles(arguments);  // the short form views one of several
  if (line.Tool->WritesFiles) RefuseArchiveName(line.FileName);
  line.Tool->Run(line);
  // Keeps the promise of [[noreturn]] should a tool's Run come back after all.
  StopProgram(ExitDone);
}

}  // namespace cartola
