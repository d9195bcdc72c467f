// The rows of the tool table, and the command line as a tool receives it.
// The table itself is the dispatcher's (startup.h), since it names the
// tools' entries; the rest of the shell is handed it.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace cartola {

struct ToolEntry;

// MaxArguments of a tool that takes any number of files.
constexpr int AnyNumberOfArguments = std::numeric_limits<int>::max();

// The command line, parsed once at start-up.
struct CommandLine {
  const ToolEntry* Tool = nullptr;     // nullptr: the usage screen
  std::string FileName;                // the file the tool works on: the image, or the list to write
  std::string HeaderName;              // the third argument: load header's header file
  std::vector<std::string> FileNames;  // every argument after the tool's letters
  bool UpperCase = false;              // the tool's letter typed in upper case (the lists: 7-bit)
};

// One tool. Adding a tool is a row of the table and its Run function.
struct ToolEntry {
  const char* Letters;  // "c", or a variant "l:s" (its first letter and the one after
                        // the colon compared without regard to case)
  int MinArguments;     // the arguments it takes, its letters included
  int MaxArguments;
  bool CaseMatters;                      // the letter's case chooses what it does: both cases are offered
  std::vector<const char*> UsageLines;   // its rows on the usage screen, in colour markup
  void (*Run)(const CommandLine& line);  // never returns
  // A variant named only by exactly its letters ("d:l", not "d:lx"); with the
  // wrong number of arguments the word is a file name for the short form.
  bool WholeWord = false;
  // The tool writes its own output and draws no screen (StartScreenlessConsole).
  bool DrawsNoScreen = false;
  // The tool writes into the image named or beside it: an archive, or a
  // member of one, is refused before it runs.
  bool WritesFiles = false;
};

// The words a user may type for the tool: its letters, and in upper case
// too when the case matters ("l", "L").
std::vector<std::string> ToolWords(const ToolEntry& tool);

}  // namespace cartola
