// The program refuses to run without its documentation file, whole, beside it
// or where an installation under a prefix or a package puts it.
#include "shell/documentation.h"

#include "image/file_services.h"
#include "image/paths.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "screen/dialogs.h"
#include "shell/prose.h"

namespace cartola {

namespace {

std::string ProgramDir() { return PathDir(ProgramPath()); }

constexpr const char* DocumentationName = "cartola.txt";
// From the program's directory, in the order looked in: beside it (a build
// tree, an unpacked zip), then PREFIX/share/cartola/ for PREFIX/bin/cartola
// (the install and the package), then PREFIX/share/doc/cartola/ (older
// installs). Package managers may leave share/doc out, so it comes last.
constexpr const char* PlacesFromProgramDir[] = {"", "../share/cartola/", "../share/doc/cartola/"};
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

std::vector<std::string> DocumentationPlaces(const std::string& programDir) {
  std::vector<std::string> places;
  for (const char* place : PlacesFromProgramDir) places.push_back(programDir + place + DocumentationName);
  return places;
}

std::string FindDocumentation(const std::string& programDir) {
  const std::vector<std::string> places = DocumentationPlaces(programDir);
  for (const std::string& place : places) {
    if (FileExists(place)) return place;
  }
  return places.front();
}

std::string PlacesLookedInLine(const std::string& programDir) {
  return StandardErrorLine("looked for the manual at " + ListInProse(DocumentationPlaces(programDir), " and "));
}

std::string DocumentationPath() { return FindDocumentation(ProgramDir()); }

std::string DocumentationProblem(const std::string& path, int64_t expectedSize) {
  if (!FileExists(path)) return MissingMessage;
  if (OpenedSize(path) != expectedSize) return CorruptMessage;
  return "";
}

void CheckDocumentation() {
  const std::string programDir = ProgramDir();
  std::string problem = DocumentationProblem(FindDocumentation(programDir), ShippedDocumentationSize);
  if (problem.empty()) return;
  // The box keeps its words; standard error says where the program looked.
  if (problem == MissingMessage) ReportNotice(PlacesLookedInLine(programDir));
  MessageBox("Cartola error!", problem, ButtonOk | StopWhenClosed);
}

}  // namespace cartola
