// The program refuses to run without its documentation file, whole, beside it
// or where an installation under a prefix or a package puts it.
#include "shell/documentation.h"

#include "image/paths.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "platform/program_data.h"
#include "platform/standard_streams.h"
#include "screen/dialogs.h"
#include "shell/prose.h"

namespace cartola {

namespace {

std::string ProgramDir() { return PathDir(ProgramPath()); }

constexpr const char* DocumentationName = "cartola.txt";
constexpr int64_t ShippedDocumentationSize = CARTOLA_DOC_SIZE;

constexpr const char* MissingMessage =
    "Cartola cannot find the documentation. Make sure it is in the\r"
    "same directory as CARTOLA.EXE at all times.";
constexpr const char* CorruptMessage =
    "The Cartola documentation is corrupt. Please unpack the original\r"
    "documentation from the Cartola distribution ZIP file.";

// The documentation file for a program in `programDir` and its size (-1: no
// file that could be read). Reading is all the check needs: installed, the
// manual belongs to root and is read-only for every other user, who must
// still be able to run the program.
struct FoundDocumentation {
  std::string Path;
  int64_t Size = -1;
};

FoundDocumentation LookForDocumentation(const std::string& programDir) {
  FoundDocumentation first;
  for (const std::string& place : DocumentationPlaces(programDir)) {
    FoundDocumentation found{place, ReadableFileSize(place)};
    if (found.Size >= 0) return found;
    if (first.Path.empty()) first = found;
  }
  return first;
}

std::string ProblemOfSize(int64_t size, int64_t expectedSize) {
  if (size < 0) return MissingMessage;
  if (size != expectedSize) return CorruptMessage;
  return "";
}

}  // namespace

std::vector<std::string> DocumentationPlaces(const std::string& programDir) {
  std::vector<std::string> places;
  for (const std::string& folder : ProgramDataFolders(ProgramData::Manual, programDir))
    places.push_back(folder + DocumentationName);
  return places;
}

std::string FindDocumentation(const std::string& programDir) { return LookForDocumentation(programDir).Path; }

std::string PlacesLookedInLine(const std::string& programDir) {
  return StandardErrorLine("looked for the manual at " + ListInProse(DocumentationPlaces(programDir), " and "));
}

std::string DocumentationPath() { return FindDocumentation(ProgramDir()); }

std::string DocumentationProblem(const std::string& path, int64_t expectedSize) {
  return ProblemOfSize(ReadableFileSize(path), expectedSize);
}

// One look at the file tells both where it is and whether it is whole.
void CheckDocumentation() {
  const std::string programDir = ProgramDir();
  const FoundDocumentation found = LookForDocumentation(programDir);
  const std::string problem = ProblemOfSize(found.Size, ShippedDocumentationSize);
  if (problem.empty()) return;
  // The box keeps its words; standard error says where the program looked.
  if (problem == MissingMessage) ReportNotice(PlacesLookedInLine(programDir));
  MessageBox("Cartola error!", problem, ButtonOk | StopWhenClosed);
}

}  // namespace cartola
