/*
 * Settles what a command-line name means when it points at or into an archive. OnlyImageOf tries
 * to load each member and goes on only with a single image, while RefuseArchiveName stops the
 * writing tools; both end in ErrorBox, which does not return.
 */
#include "tools/steps/archive_images.h"

#include <vector>

#include "image/archive_reader.h"
#include "image/file_services.h"
#include "image/image_info.h"
#include "image/paths.h"
#include "screen/dialogs.h"
#include "tools/steps/walk_screen.h"

namespace cartola {

namespace {

// The error box lists at most this many names.
constexpr size_t NamesShown = 6;

bool NamesArchiveFile(const std::string& fileName) { return HasArchiveExtension(fileName) && FileExists(fileName); }

// An existing file of the full name wins, so a plain file whose name looks like ARCHIVE#MEMBER
// stays usable.
bool NamesMember(const std::string& fileName) {
  std::string archive;
  std::string member;
  return !FileExists(fileName) && SplitMemberName(fileName, archive, member);
}

}  // namespace

std::string OnlyImageOf(const std::string& fileName) {
  if (!NamesArchiveFile(fileName)) return fileName;
  std::vector<WalkedName> names;
  std::vector<std::string> unreadable;
  if (!AddMemberNames(fileName, fileName, names, unreadable)) ErrorBox("Cannot read archive: " + unreadable[0]);
  std::vector<std::string> images;
  std::string failed;  // the first member that could not be unpacked, with why
  for (const WalkedName& name : names) {
    ImageInfo info;
    info.FileName = name.Path;
    const bool loaded = LoadImageFile(info) == FileOk;
    // Taken for each member, so that one failure does not stay pending into the next load.
    TakeFileError();
    // Drops the archive's name and the #: with "a.zip", "a.zip#b.nes" is kept as "b.nes".
    if (loaded && info.Format != FormatNone) images.push_back(name.Path.substr(fileName.size() + 1));
    if (!loaded && failed.empty()) failed = NameWithProblem(name.Path);
  }
  // A failed member matters only when no image was found; otherwise it is passed over silently.
  if (images.empty() && !failed.empty()) ErrorBox("Cannot open file: " + failed);
  if (images.empty()) ErrorBox("No Nintendo image in the archive: " + fileName);
  if (images.size() == 1) return fileName + "#" + images[0];
  std::string message =
      "The archive holds " + std::to_string(images.size()) + " images; name one as " + fileName + "#MEMBER:";
  // Eight images show six names, then "...".
  for (size_t i = 0; i < images.size() && i < NamesShown; ++i) message += "\r" + images[i];
  if (images.size() > NamesShown) message += "\r...";
  ErrorBox(message);
}

void RefuseArchiveName(const std::string& fileName) {
  if (NamesArchiveFile(fileName) || NamesMember(fileName)) ErrorBox("Cannot write into an archive: " + fileName);
}

}  // namespace cartola
