// The settings rows, the progress row's name and the output-name refusal of
// the directory walks.
#include "tools/steps/walk_screen.h"

#include <algorithm>

#include "image/archive_reader.h"
#include "image/file_services.h"
#include "image/image_bytes.h"
#include "image/image_info.h"
#include "image/paths.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/file_access.h"
#include "platform/standard_streams.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/steps/archive_images.h"

namespace cartola {

namespace {

// The extensions of the files the tools read as image data beside the images
// themselves: a set's files and header files, whatever they hold.
bool IsImageDataExtension(const std::string& extension) {
  // The dot is part of the match: ".PRG" becomes ".prg" and is found, "prg" is not.
  std::string lower = extension;
  for (char& ch : lower) ch = LowerAscii(ch);
  for (const char* kind : {".prm", ".prg", ".chr", ".nam", ".hdr"})
    if (lower == kind) return true;
  return false;
}

}  // namespace

bool NamesBelow(const std::string& root, std::vector<WalkedName>& names, std::vector<std::string>& unreadable) {
  const FolderWalk walk = WalkFolders(root);
  bool rootRead = true;
  // The walk names its own root "."; that one is told by the return value and not noted.
  for (const std::string& folder : walk.UnreadableFolders) {
    if (folder == ".")
      rootRead = false;
    else
      NoteUnreadable(unreadable, "folder " + folder);
  }
  // With root "roms" the prefix is "roms/", so a.nes is opened as "roms/a.nes" and shown as
  // "a.nes"; "roms/" gains no second slash, and "" and "." give no prefix.
  std::string prefix = root == "." ? "" : root;
  if (!prefix.empty() && prefix.back() != '/') prefix += "/";
  // An archive that fails is already noted by AddMemberNames, so its result is not needed and the
  // walk goes on.
  for (const std::string& file : walk.Files) {
    if (HasArchiveExtension(file))
      AddMemberNames(prefix + file, file, names, unreadable);
    else
      names.push_back({prefix + file, file});
  }
  return rootRead;
}

bool AddMemberNames(const std::string& path, const std::string& shown, std::vector<WalkedName>& names,
                    std::vector<std::string>& unreadable) {
  std::vector<std::string> members;
  std::string problem;
  if (!ListArchive(path, members, problem)) {
    NoteUnreadable(unreadable, shown + " (" + problem + ")");
    return false;
  }
  // For path "roms/pack" shown as "pack", member "a.nes" is opened as "roms/pack#a.nes" and shown
  // as "pack#a.nes".
  for (const std::string& member : members) names.push_back({path + "#" + member, shown + "#" + member});
  return true;
}

std::string NameWithProblem(const std::string& shown) {
  const std::string& problem = LastMemberProblem();
  return problem.empty() ? shown : shown + " (" + problem + ")";
}

void NoteUnreadable(std::vector<std::string>& unreadable, const std::string& name) {
  // Entries are compared as whole texts, so one file noted with two different problems in brackets
  // stays twice.
  if (std::find(unreadable.begin(), unreadable.end(), name) == unreadable.end()) unreadable.push_back(name);
}

void NameUnreadable(const std::vector<std::string>& unreadable, const std::string& output) {
  for (const std::string& name : unreadable)
    ReportNotice(StandardErrorLine("cannot read " + name + "; it is not in the " + output));
}

bool NamesNoFile(FileError failure) {
  return failure == FileNotFound || failure == BadName || failure == NotADirectory || failure == IsADirectory ||
         failure == NotARegularFile;
}

std::string LoadFailureText(FileError failure, const std::string& name) {
  // Narrower than NamesNoFile: a directory or other non-regular file is there, so it reads "Cannot
  // open file".
  const bool missing = failure == FileNotFound || failure == BadName || failure == NotADirectory;
  return (missing ? "File not found: " : "Cannot open file: ") + name;
}

void WriteSetting(const std::string& label, const std::string& value) {
  SetTextColor(ColourLightCyan);
  WriteText(label);
  SetTextColor(ColourLightGrey);
  WriteCharacters(Utf8ToCp437(value));
  WriteLine();
}

void ShowEntryName(int progressRow, int nameColumn, const std::string& entryName) {
  const std::string name = Utf8ToCp437(entryName);
  MoveCursor(nameColumn, progressRow);
  ClearToEndOfRow();
  const TextWindow window = CurrentTextWindow();
  // PutCell takes screen positions, while the parameters count from 1 within the window: with Left
  // 3 and nameColumn 10 the name starts at column 12, and with Right 78 at most 67 characters fit.
  int column = window.Left + nameColumn - 1;
  const int row = window.Top + progressRow - 1;
  for (size_t i = 0; i < name.size() && column <= window.Right; ++i, ++column)
    PutCell(column, row, static_cast<uint8_t>(name[i]), TextAttribute());
  PaintIfDue();
}

// Loading is the test here. Success with a known format refuses, and so does a failure other than
// a missing or non-regular file; what passes both is judged by its extension and whether it
// exists.
void RefuseWritingOverImageData(const std::string& outputName) {
  RefuseArchiveName(outputName);
  ImageInfo info;
  info.FileName = outputName;
  const FileError failure = LoadImageFile(info);
  const bool loaded = failure == FileOk;
  // A name that does not load is the usual good case, so its error must not stay pending.
  TakeFileError();
  if (loaded && info.Format != FormatNone) ErrorBox("Cannot write over the source file: " + info.FileName);
  if (!loaded && !NamesNoFile(failure)) ErrorBox("Cannot open file: " + info.FileName);
  // A name found without regard to case keeps its extension but for case.
  if (!IsImageDataExtension(PathExt(outputName))) return;
  const std::string stored = ResolveFileName(outputName);
  uint64_t device = 0;
  uint64_t inode = 0;
  // A set file that does not exist yet has no identity and passes.
  if (FileIdentity(stored, device, inode)) ErrorBox("Cannot write over the source file: " + stored);
}

}  // namespace cartola
