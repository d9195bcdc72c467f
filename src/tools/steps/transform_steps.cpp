/*
 * Takes a tool's source image through loading, locking and checks to new files put in place
 * together. Each refusal ends in ErrorBox, which does not return, so the line after one may count
 * on the check having passed. WriteTargetHeader only marks a target Failed instead of stopping, so
 * the header has to be written before PutTargetsInPlaceOrStop, which reports what failed.
 * RefuseFailedReads and RefuseShortSource discard the targets, so they belong before that step
 * too.
 */
#include "tools/steps/transform_steps.h"

#include <cstring>

#include "image/header_writer.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "platform/file_access.h"
#include "platform/name_locks.h"
#include "screen/banner.h"
#include "screen/dialogs.h"
#include "tools/steps/copy_blocks.h"
#include "tools/steps/info_table.h"
#include "tools/steps/tool_screen.h"

namespace cartola {

ImageInfo LoadToolSourceOrStop(const std::string& fileName, const std::string& defaultExtension) {
  ImageInfo info;
  info.FileName = fileName;
  if (LoadImageInfo(info, defaultExtension) != FileOk) ErrorBox("Cannot open file: " + info.FileName);
  return info;
}

void ShowWorkScreen(const std::string& caption, const ImageInfo& info, const std::string& label,
                    const std::string& target, const std::string& action) {
  ShowBanner(caption, 20);
  // The table starts at the cursor, so the banner goes first; highlight 0 paints no row red.
  ShowImageInfo(info, 0);
  ShowProgressPanel(label, target, action);
}

// Both files move forward together, trainer before PRG ROM as in an iNES file, so the caller must
// have positioned them. The sum is what RefuseShortSource compares: a 512-byte trainer and 32768
// bytes of PRG give 33280, so the declared size passed there has to count the trainer too.
int64_t CopyTrainerAndPrg(ByteFile& source, ByteFile& target, const ImageInfo& info) {
  int64_t copied = 0;
  if (info.Trainer) copied += CopyBlocks(source, target, TrainerSize, 1);
  return copied + CopyBytes(source, target, RomSizesOf(info).Prg, PrgPageSize);
}

// The header goes through the target, so it comes before the naming; a failure stops there and the
// bar stays unfilled.
void FinishTargetOrStop(const ImageInfo& info, ByteFile& target, ImageFormat format) {
  WriteTargetHeader(info, target, format);
  PutTargetsInPlaceOrStop({&target});
  FillProgressBar();
}

void LockTargetsOrStop(const std::vector<std::string>& names) {
  const std::string busy = LockNames(names);
  if (!busy.empty()) ErrorBox(BusyText(busy));
}

void RefuseReadOnlyImage(const ImageInfo& info) {
  ByteFile file;
  // Opening for reading and writing is the whole test; nothing is written.
  OpenFile(file, info.FileName, FileAccess::ReadWrite);
  if (!IsOpen(file)) ErrorBox("Cannot open file: " + info.FileName);
  CloseFile(file);
  TakeFileError();  // a failed close of the probe is no failure of the tool
}

std::string PutBackFailedWrite(ByteFile& file, const uint8_t* before, const uint8_t* written) {
  if (IsOpen(file)) CloseFile(file);
  const bool restored = UndoChanges(file);
  // Emptied here so that the TakeFileError test below speaks of the check read alone.
  TakeFileError();
  if (restored) return "the image is as it was";
  ByteFile check;
  OpenFile(check, file.Name);
  uint8_t header[InesHeaderSize] = {};
  int32_t read = 0;
  ReadBytes(check, header, InesHeaderSize, &read);
  if (IsOpen(check)) CloseFile(check);
  const bool known = TakeFileError() == 0 && read == InesHeaderSize;
  // The new header is compared first, so this answer wins when both headers are equal. `written`
  // and `before` must each hold InesHeaderSize bytes.
  if (known && std::memcmp(header, written, InesHeaderSize) == 0) return "the image holds the new header";
  if (known && std::memcmp(header, before, InesHeaderSize) == 0)
    return "the image holds its old header, perhaps not yet safe on the disk";
  return "the image's header could not be put back: check it against a copy";
}

void RefuseWritingOverSource(const std::string& shownName, const std::vector<ByteFile*>& sources,
                             const std::vector<std::string>& targets) {
  for (const std::string& target : targets) {
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!FileIdentity(target, device, inode)) continue;
    for (const ByteFile* source : sources) {
      // Inode numbers repeat between devices, so both have to match.
      if (source->Opened.Device != device || source->Opened.Inode != inode) continue;
      for (ByteFile* open : sources) {
        if (IsOpen(*open)) CloseFile(*open);
      }
      ErrorBox("Cannot write over the source file: " + shownName);
    }
  }
}

void DiscardAndStop(const std::vector<ByteFile*>& files, const std::string& message) {
  for (ByteFile* file : files) DiscardFile(*file);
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
  // Equal counts pass: with 40960 bytes declared, 40960 goes on and 40959 discards the targets.
  if (copied >= declared) return;
  DiscardAndStop(targets, "Source file is shorter than its header: " + source);
}

void PutTargetsInPlaceOrStop(const std::vector<ByteFile*>& targets, const std::vector<std::string>& removed) {
  const std::string failed = PutInPlaceTogether({targets, removed, {}});
  TakeFileError();  // the failure is told by the name; the screen goes on
  if (!failed.empty()) ErrorBox("Cannot write target file: " + failed);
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

// `info` is a copy, so the caller's record keeps the source's name and format.
void WriteTargetHeader(ImageInfo info, ByteFile& target, ImageFormat format) {
  info.FileName = target.Name;
  info.Format = format;
  if (!WriteImageHeaderInto(info, target)) target.Failed = true;
}

}  // namespace cartola
