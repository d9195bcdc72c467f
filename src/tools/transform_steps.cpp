/*
 * Loads the image named by argument 2, guards it against being overwritten and puts the new files
 * in place. ErrorBox ends the program, so files are closed or discarded before it is called. A
 * file error still pending would silence the box, which is why several steps take it first with
 * TakeFileError. WriteTargetHeader marks a target Failed rather than stopping, so
 * PutTargetsInPlace, which reports failures, has to come after it.
 */
#include "tools/transform_steps.h"

#include "image/header_writer.h"
#include "platform/command_line.h"
#include "platform/file_access.h"
#include "screen/dialogs.h"

namespace cartola {

ImageInfo LoadToolSource(const std::string& defaultExtension) {
  ImageInfo info;
  info.FileName = Argument(2);
  if (!LoadImageInfo(info, defaultExtension)) ErrorBox("Cannot open file: " + info.FileName);
  return info;
}

void RefuseReadOnlyImage(const ImageInfo& info) {
  ByteFile file;
  OpenFile(file, info.FileName, FileAccess::ReadWrite);
  // Kept in a variable because the file is closed and the error taken before the answer is used.
  const bool writable = IsOpen(file);
  if (writable) CloseFile(file);
  TakeFileError();
  if (!writable) ErrorBox("Cannot open file: " + info.FileName);
}

void RefuseWritingOverSource(const std::string& shownName, const std::vector<ByteFile*>& sources,
                             const std::vector<std::string>& targets) {
  for (const std::string& target : targets) {
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!FileIdentity(target, device, inode)) continue;
    for (const ByteFile* source : sources) {
      // Device and inode together tell one file under two names, a hard link for example, which
      // comparing names would miss.
      if (source->Opened.Device != device || source->Opened.Inode != inode) continue;
      for (ByteFile* open : sources) {
        if (IsOpen(*open)) CloseFile(*open);
      }
      TakeFileError();
      ErrorBox("Cannot write over the source file: " + shownName);
    }
  }
}

void DiscardAndStop(const std::vector<ByteFile*>& files, const std::string& message) {
  for (ByteFile* file : files) DiscardFile(*file);
  TakeFileError();  // the error box must not be silenced by the pending code
  ErrorBox(message);
}

void RefuseFailedReads(const std::vector<const ByteFile*>& sources, const std::vector<ByteFile*>& targets) {
  for (const ByteFile* source : sources) {
    if (!source->Failed) continue;
    DiscardAndStop(targets, "Cannot read source file: " + source->Name);
  }
}

void RefuseShortSource(int64_t copied, int64_t declared, const std::string& source,
                       const std::vector<ByteFile*>& targets) {
  // Equality passes: 24576 bytes copied of 24576 declared is complete, 24575 is short.
  if (copied >= declared) return;
  DiscardAndStop(targets, "Source file is shorter than its header: " + source);
}

void PutTargetsInPlace(const std::vector<ByteFile*>& targets) {
  // A null result means that no target failed.
  const ByteFile* failed = PutFilesInPlace(targets);
  TakeFileError();  // the error box must not be silenced by the pending code
  if (failed) ErrorBox("Cannot write target file: " + failed->Name);
}

void WarnOfLostNes2Fields(const ImageInfo& info, const std::string& layout) {
  if (info.Generation != InesNes2) return;
  MessageBox("Warning!",
             "The source image has an NES 2.0 header, and the " + layout +
                 "\r"
                 "has no room for its submapper, RAM sizes, timing, console type\r"
                 "and wide mapper numbers: the new files do not keep them.",
             0);
}

// Works on its own copy of `info`, so one source record can serve several targets.
void WriteTargetHeader(ImageInfo info, ByteFile& target, ImageFormat format) {
  info.FileName = target.Name;
  info.Format = format;
  if (!WriteImageHeaderInto(info, target)) target.Failed = true;
}

}  // namespace cartola
