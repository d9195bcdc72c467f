// Saving the edited image: the title where its layout keeps it, then the
// header through the header writer, each file changed in place and only
// where the user changed something.
#include <cstring>
#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/ending_signals.h"
#include "platform/file_access.h"
#include "platform/file_system.h"
#include "platform/name_locks.h"
#include "screen/dialogs.h"
#include "tools/edit/edit_steps.h"
#include "tools/steps/transform_steps.h"

namespace cartola {

namespace {

// The trainer switched on since the image was loaded.
bool TrainerSwitchedOn(const ImageInfo& image) { return image.Trainer && (image.LoadedHeader[6] & 0x04) == 0; }

// The file at the image's name is the one the loader read, unchanged since
// (or since the last save): nothing else is ever saved into.
bool IsLoadedFile(const ImageInfo& image, const FileStatus& now) { return SameFileUnchanged(now, image.Loaded); }

// The status of the file a name finds now; false when there is none.
bool StatusByName(const std::string& name, FileStatus& status) {
  return FileSystemInUse().Stat(ResolveFileName(name), Links::Follow, status) == FileOk;
}

// Every file of the set is as the editor saw it: none came, went or changed.
bool CompanionsUnchanged(const CompanionFiles& companions) {
  for (const CompanionFile& seen : companions) {
    FileStatus now;
    const bool exists = StatusByName(seen.Name, now);
    if (exists != seen.Exists || (exists && !SameFileUnchanged(now, seen.Status))) return false;
  }
  return true;
}

}  // namespace

bool ShortOfItsRom(const ImageInfo& image) {
  ImageInfo loaded;
  ReadInesHeader(loaded, image.LoadedHeader, image.FileSize);
  loaded.FileSize = image.FileSize;
  return InesMissingBytes(loaded) > 0;
}

namespace {

// The user changed the title (a new one typed, or the title removed, which
// clears the block) since the file was loaded or last saved.
bool TitleChanged(const ImageInfo& image, const ImageInfo& asSaved) {
  return image.Title != asSaved.Title || std::memcmp(image.TitleBlock, asSaved.TitleBlock, TitleBlockSize) != 0;
}

// The title block goes where it writes over no data (InesTitlePlace); removing
// the title cuts the file there. `HasTitle` still tells whether the file ends
// in a title block (as loaded, or as the last save left it). A title the user
// did not change stays where it is, unless the declared data now reaches
// into it; an image without a title to write keeps its length, but for the
// zeros a trainer switched on needs to be declared whole (a title block that
// holds no title then becomes data, as the header now declares it). A file loaded short of its ROM
// keeps its length always, so no title is added to it. A title the loader
// would not find again (NES 2.0 miscellaneous ROM, say), one for a short
// file, or one whose write fails, is not written: false then.
bool StoreInesTitle(const ImageInfo& image, ByteFile& file, bool titleChanged, bool loadedShort) {
  const int64_t size = FileSizeOf(file);
  const int64_t titleAt = size - (image.HasTitle ? TitleBlockSize : 0);
  const int64_t place = InesTitlePlace(image, titleAt);
  const bool writing = !image.Title.empty() && (titleChanged || place != titleAt);
  const bool removing = image.Title.empty() && titleChanged && image.HasTitle;
  const bool extending = !writing && !removing && TrainerSwitchedOn(image);
  if (loadedShort) return !writing;
  if (!image.Title.empty() && !InesSizeShowsTitle(image, place + TitleBlockSize)) return false;
  if (!writing && !removing && !extending) return true;
  if (extending && place <= size) return true;
  if (writing) return WriteOrPutBack(file, place, image.TitleBlock, TitleBlockSize);
  SeekFile(file, place);
  TruncateFile(file);  // past the end this adds zeros
  return !file.Failed;
}

// No image (which the editor never opens) has no title to keep apart.
TitleKeeping TitleKeepingOf(const ImageInfo& image) {
  const ImageFormatModule* module = FormatModuleOf(image.Format);
  return module ? module->Title : TitleInHeader;
}

enum class SaveOutcome { Saved, Failed, ChangedOnDisk };

// iNES and FFE: the title and the header go through one handle, on the file
// that was loaded, changed in place; when a step fails the steps before it
// are undone.
SaveOutcome SaveCompositeImage(ImageInfo& image, const ImageInfo& asSaved, bool loadedShort) {
  ByteFile file;
  OpenFile(file, image.FileName, FileAccess::ReadWrite);
  if (!IsOpen(file)) return SaveOutcome::Failed;
  if (!IsLoadedFile(image, file.Opened)) {
    DiscardFile(file);
    return SaveOutcome::ChangedOnDisk;
  }
  KeepChanges(file);
  const bool titleChanged = TitleChanged(image, asSaved);
  const bool hadTitle = image.HasTitle;
  bool saved = TitleKeepingOf(image) != TitleBehindData || StoreInesTitle(image, file, titleChanged, loadedShort);
  if (titleChanged) image.HasTitle = !image.Title.empty();
  saved = saved && !FileErrorPending() && WriteImageHeaderInto(image, file);
  FileStatus now;
  saved = saved && FileStatusOf(file, now);
  if (saved) CloseFile(file);
  if (!saved || file.Failed) {
    UndoChanges(file);
    if (IsOpen(file)) CloseFile(file);
    image.HasTitle = hadTitle;
    return SaveOutcome::Failed;
  }
  image.Loaded = now;
  return SaveOutcome::Saved;
}

// A set: the .prm file and an existing .nam are changed in place, each with
// a whole copy of it as it was on disk until both are through (a killed run
// leaves the old set's files under names that say so); a new .nam is made
// whole first, and a .nam whose title the user removed goes; all of it or
// none (PutInPlaceTogether). The .nam is touched only when the
// title changed.
SaveOutcome SavePasofamiSet(ImageInfo& image, const ImageInfo& asSaved, CompanionFiles& companions) {
  ByteFile loaded;
  OpenFile(loaded, image.FileName);
  if (!IsOpen(loaded)) return SaveOutcome::Failed;
  const bool same = IsLoadedFile(image, loaded.Opened);
  CloseFile(loaded);
  if (!same || !CompanionsUnchanged(companions)) return SaveOutcome::ChangedOnDisk;

  const std::string titleFile = ResolveFileName(CompanionName(image.FileName, ".nam"));
  FileStatus namStatus;
  const bool namThere = StatusByName(titleFile, namStatus) && namStatus.Kind == FileKind::Regular;
  const bool titleChanged = TitleChanged(image, asSaved);
  // Copies of the files changed in place, the .prm's last: while its copy
  // is on disk the save is not through (the manual's recovery goes by it).
  const bool namChanges = titleChanged && !image.Title.empty() && namThere;
  std::string namCopy;
  std::string prmCopy;
  if ((namChanges && !KeepOldCopyOnDisk(titleFile, namCopy)) || !KeepOldCopyOnDisk(image.FileName, prmCopy)) {
    EraseOldCopy(namCopy, titleFile);
    return SaveOutcome::Failed;
  }
  ByteFile nam;
  ByteFile prm;
  FileMoves moves;
  if (titleChanged && !image.Title.empty()) {
    if (namThere) {
      OpenFile(nam, titleFile, FileAccess::ReadWrite);
      KeepChanges(nam);
      WriteOrPutBack(nam, 0, image.TitleBlock, TitleBlockSize);
      moves.Changed.push_back(&nam);
    } else {
      CreateFile(nam, titleFile);
      WriteBytes(nam, image.TitleBlock, TitleBlockSize);
      moves.Made.push_back(&nam);
    }
  } else if (titleChanged && namThere) {
    moves.Removed.push_back(titleFile);
  }
  OpenFile(prm, image.FileName, FileAccess::ReadWrite);
  KeepChanges(prm);
  moves.Changed.push_back(&prm);
  if (FileErrorPending() || !WriteImageHeaderInto(image, prm)) prm.Failed = true;
  const bool through = PutInPlaceTogether(moves).empty();
  // Undone, a copy goes only where its file is as it was again.
  EraseOldCopy(prmCopy, image.FileName, !through);
  EraseOldCopy(namCopy, titleFile, !through);
  if (!through) return SaveOutcome::Failed;
  TakeFileError();
  if (titleChanged) image.HasTitle = !image.Title.empty();
  // A file's status time moves when it changes: seen again by name.
  if (!StatusByName(image.FileName, image.Loaded)) return SaveOutcome::Failed;
  companions = SeeCompanionFiles(image);
  return SaveOutcome::Saved;
}

}  // namespace

CompanionFiles SeeCompanionFiles(const ImageInfo& image) {
  CompanionFiles companions;
  if (image.Format != FormatPasofami) return companions;
  for (const char* extension : {".prg", ".chr", ".nam"}) {
    CompanionFile file;
    file.Name = CompanionName(image.FileName, extension);
    file.Exists = StatusByName(file.Name, file.Status);
    companions.push_back(file);
  }
  return companions;
}

void SaveEditedImageOrStop(ImageInfo& image, const ImageInfo& asSaved, bool loadedShort, CompanionFiles& companions) {
  // The names are held for the save only: an editor left open blocks no
  // other run.
  std::vector<std::string> names = {ResolveFileName(image.FileName)};
  if (TitleKeepingOf(image) == TitleInTitleFile)
    names.push_back(ResolveFileName(CompanionName(image.FileName, ".nam")));
  const std::string busy = LockNames(names);
  if (!busy.empty()) ErrorBox(BusyText(busy));
  // No ending signal comes between the first change of a file and the last:
  // a save ends whole or undone.
  HoldEndingSignals();
  const SaveOutcome outcome = TitleKeepingOf(image) == TitleInTitleFile ? SavePasofamiSet(image, asSaved, companions)
                                                                        : SaveCompositeImage(image, asSaved, loadedShort);
  ReleaseEndingSignals();
  for (const std::string& name : names) UnlockName(name);
  if (outcome == SaveOutcome::Saved) return;
  TakeFileError();
  ErrorBox(outcome == SaveOutcome::ChangedOnDisk ? ChangedImageText : SaveErrorText);
}

}  // namespace cartola
