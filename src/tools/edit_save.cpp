// Saving the edited image: the title where its layout keeps it, then the
// header through the header writer.
#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/file_access.h"
#include "platform/file_system.h"
#include "screen/dialogs.h"
#include "tools/edit_steps.h"
#include "tools/transform_steps.h"

namespace cartola {

namespace {

// The trainer switched on since the image was loaded.
bool TrainerSwitchedOn(const ImageInfo& image) { return image.Trainer && (image.LoadedHeader[6] & 0x04) == 0; }

bool SameFileUnchanged(const FileStatus& now, const FileStatus& was) {
  return now.Device == was.Device && now.Inode == was.Inode && now.Size == was.Size &&
         now.ModifiedSeconds == was.ModifiedSeconds && now.ModifiedNanoseconds == was.ModifiedNanoseconds &&
         now.ChangedSeconds == was.ChangedSeconds && now.ChangedNanoseconds == was.ChangedNanoseconds;
}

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

// The file held less than the ROM its header declared when it was loaded (a
// cut dump): no save pads it to look whole.
bool LoadedShort(const ImageInfo& image) {
  ImageInfo loaded;
  ReadInesHeader(loaded, image.LoadedHeader, image.FileSize);
  loaded.FileSize = image.FileSize;
  return InesMissingBytes(loaded) > 0;
}

// The title block goes where it writes over no data (InesTitlePlace); removing
// the title cuts the file there. `HasTitle` still tells whether the file ends
// in a title block (as loaded, or as the last save left it). An untitled image
// keeps its length, but for the zeros a trainer switched on needs to be
// declared whole. A file loaded short of its ROM keeps its length always, so
// no title is added to it. A title the loader would not find again (NES 2.0
// miscellaneous ROM, say), one for a short file, or one whose write fails,
// is not written: false then, and nothing has changed.
bool StoreInesTitle(const ImageInfo& image, ByteFile& file) {
  const bool writing = !image.Title.empty();
  const bool extending = !writing && !image.HasTitle && TrainerSwitchedOn(image);
  if (!writing && !image.HasTitle && !extending) return true;
  if (LoadedShort(image)) return !writing;
  const int64_t size = FileSizeOf(file);
  const int64_t place = InesTitlePlace(image, size - (image.HasTitle ? TitleBlockSize : 0));
  if (writing && !InesSizeShowsTitle(image, place + TitleBlockSize)) return false;
  if (extending && place <= size) return true;
  if (writing) return WriteOrPutBack(file, place, image.TitleBlock, TitleBlockSize);
  SeekFile(file, place);
  TruncateFile(file);  // past the end this adds zeros
  return true;
}

// No image (which the editor never opens) has no title to keep apart.
TitleKeeping TitleKeepingOf(const ImageInfo& image) {
  const ImageFormatModule* module = FormatModuleOf(image.Format);
  return module ? module->Title : TitleInHeader;
}

[[noreturn]] void FailSave(const std::vector<ByteFile*>& files = {}) { DiscardAndStop(files, SaveErrorText); }

// iNES and FFE: the title and the header go through one handle, on the file
// that was loaded.
void SaveCompositeImage(ImageInfo& image) {
  ByteFile file;
  OpenFile(file, image.FileName, FileAccess::ReadWrite);
  if (!IsOpen(file) || !IsLoadedFile(image, file.Opened)) FailSave({&file});
  if (TitleKeepingOf(image) == TitleBehindData && !StoreInesTitle(image, file)) FailSave({&file});
  image.HasTitle = !image.Title.empty();
  if (FileErrorPending() || !WriteImageHeaderInto(image, file)) FailSave({&file});
  FileStatus saved;
  const bool known = FileStatusOf(file, saved);
  CloseFile(file);
  if (!known || file.Failed) FailSave();
  image.Loaded = saved;
}

// A set: the .nam file (made anew, or erased without a title) and the .prm
// file, made anew, take their names only once both are written whole.
void SavePasofamiSet(ImageInfo& image, CompanionFiles& companions) {
  ByteFile loaded;
  OpenFile(loaded, image.FileName);
  const bool same = IsOpen(loaded) && IsLoadedFile(image, loaded.Opened);
  if (IsOpen(loaded)) CloseFile(loaded);
  if (!same || !CompanionsUnchanged(companions)) FailSave();

  const std::string titleFile = ResolveFileName(CompanionName(image.FileName, ".nam"));
  ByteFile nam;
  ByteFile prm;
  std::vector<ByteFile*> files;
  if (!image.Title.empty()) {
    CreateFile(nam, titleFile);
    WriteBytes(nam, image.TitleBlock, TitleBlockSize);
    files.push_back(&nam);
  }
  image.HasTitle = !image.Title.empty();
  CreateFile(prm, image.FileName);
  files.push_back(&prm);
  if (FileErrorPending() || !WriteImageHeaderInto(image, prm)) FailSave(files);
  if (image.Title.empty() && FileExists(titleFile)) {
    EraseFile(titleFile);
    if (FileErrorPending()) FailSave(files);
  }
  if (PutFilesInPlace(files)) FailSave();
  // A file's status time moves when it takes its name: seen again by name.
  if (!StatusByName(image.FileName, image.Loaded)) FailSave();
  companions = SeeCompanionFiles(image);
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

void SaveEditedImage(ImageInfo& image, CompanionFiles& companions) {
  if (TitleKeepingOf(image) == TitleInTitleFile)
    SavePasofamiSet(image, companions);
  else
    SaveCompositeImage(image);
}

}  // namespace cartola
