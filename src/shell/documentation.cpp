// The program refuses to run without its documentation file, whole, beside it
// or where an installation under a prefix puts it.
#include "shell/documentation.h"

#include "image/paths.h"
#include "platform/file_access.h"
#include "screen/dialogs.h"

namespace cartola {

namespace {

constexpr const char* DocumentationName = "cartola.txt";
// The installed layout: PREFIX/bin/cartola and PREFIX/share/doc/cartola/cartola.txt.
constexpr const char* InstalledFromProgramDir = "../share/doc/cartola/";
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
  FoundDocumentation beside{programDir + DocumentationName};
  beside.Size = ReadableFileSize(beside.Path);
  if (beside.Size >= 0) return beside;
  FoundDocumentation installed{programDir + InstalledFromProgramDir + DocumentationName};
  installed.Size = ReadableFileSize(installed.Path);
  return installed.Size >= 0 ? installed : beside;
}

std::string ProblemOfSize(int64_t size, int64_t expectedSize) {
  if (size < 0) return MissingMessage;
  if (size != expectedSize) return CorruptMessage;
  return "";
}

}  // namespace

std::string FindDocumentation(const std::string& programDir) { return LookForDocumentation(programDir).Path; }

std::string DocumentationPath() {
  return FindDocumentation(PathDir(ProgramPath()));
}

std::string DocumentationProblem(const std::string& path, int64_t expectedSize) {
  return ProblemOfSize(ReadableFileSize(path), expectedSize);
}

// One look at the file tells both where it is and whether it is whole.
void CheckDocumentation() {
  const FoundDocumentation found = LookForDocumentation(PathDir(ProgramPath()));
  const std::string problem = ProblemOfSize(found.Size, ShippedDocumentationSize);
  if (!problem.empty()) MessageBox("Cartola error!", problem, ButtonOk | StopWhenClosed);
}

}  // namespace cartola
