// The program refuses to run without its documentation file, whole, beside it
// or where an installation under a prefix puts it.
#include "shell/documentation.h"

#include "image/file_services.h"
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

// The size of the file opened for reading only; 0 when it does not open.
// Reading is all the check needs: installed, the manual belongs to root and
// is read-only for every other user, who must still be able to run the
// program.
int64_t OpenedSize(const std::string& path) {
  ByteFile file;
  OpenFile(file, path);
  int64_t size = 0;
  if (IsOpen(file)) {
    size = FileSizeOf(file);
    CloseFile(file);
  }
  TakeFileError();
  return size;
}

}  // namespace

std::string FindDocumentation(const std::string& programDir) {
  const std::string beside = programDir + DocumentationName;
  const std::string installed = programDir + InstalledFromProgramDir + DocumentationName;
  if (!FileExists(beside) && FileExists(installed)) return installed;
  return beside;
}

std::string DocumentationPath() {
  return FindDocumentation(PathDir(ProgramPath()));
}

std::string DocumentationProblem(const std::string& path, int64_t expectedSize) {
  if (!FileExists(path)) return MissingMessage;
  if (OpenedSize(path) != expectedSize) return CorruptMessage;
  return "";
}

void CheckDocumentation() {
  std::string problem = DocumentationProblem(DocumentationPath(), ShippedDocumentationSize);
  if (!problem.empty()) MessageBox("Cartola error!", problem, ButtonOk | StopWhenClosed);
}

}  // namespace cartola
