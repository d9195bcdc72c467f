// Steps shared by the tools that turn images into new files: loading the
// source named on the command line, keeping the source from being written
// over, and the end of the work, where the new files take their names all
// together, or none of them does.
#pragma once

#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/image_info.h"

namespace cartola {

// The error box of a header save that failed or was refused (the editor, the
// header load).
inline constexpr const char* SaveErrorText = "An error occured while writing the image Header.";
// The refusal of a run whose file another run is changing.
inline std::string BusyText(const std::string& name) { return "Another Cartola run is changing " + name + "."; }

// The refusal of a tool that writes into an image another program changed
// since it was loaded.
inline constexpr const char* ChangedImageText = "The image was changed by another program: NOT saved.";

// Loads the image `fileName` (`defaultExtension` added to a name without
// one); "Cannot open file: " when it fails.
ImageInfo LoadToolSourceOrStop(const std::string& fileName, const std::string& defaultExtension);

// The screen of a tool at work on files: the banner with `caption` (20 rows),
// the image's information and the progress panel naming `target`.
void ShowWorkScreen(const std::string& caption, const ImageInfo& info, const std::string& label,
                    const std::string& target, const std::string& action);

// Copies the trainer, when the image has one, and the PRG ROM from where
// `source` stands to where `target` stands; returns the bytes read.
int64_t CopyTrainerAndPrg(ByteFile& source, ByteFile& target, const ImageInfo& info);

// The end of a tool's work on one new file: its header is written through
// it (as WriteTargetHeader), it takes its name (as PutTargetsInPlaceOrStop), and
// the progress bar fills.
void FinishTargetOrStop(const ImageInfo& info, ByteFile& target, ImageFormat format);

// Takes the lock of each name the tool will write (LockNames); stops with
// "Another Cartola run is changing NAME." when another run holds one after
// a short wait. The locks are let go when the run ends.
void LockTargetsOrStop(const std::vector<std::string>& names);

// Stops with "Cannot open file: " + the image's name when the image cannot be
// opened for writing (a read-only file, say), for the tools that write into it.
void RefuseReadOnlyImage(const ImageInfo& info);

// After an in-place write of `file` (KeepChanges) failed, its close or sync
// included: the old bytes go back. Says what the file holds then: "the image
// is as it was", or, where even that failed, what its first 16 bytes hold
// (the new header `written`, the old one `before`, or neither).
std::string PutBackFailedWrite(ByteFile& file, const uint8_t* before, const uint8_t* written);

// Stops with "Cannot write over the source file: " + `shownName` when the
// file found at any of `targets` (links followed) is one of the files the
// tool opened to read, told by the device and inode they were opened with
// (the sources are closed first).
void RefuseWritingOverSource(const std::string& shownName, const std::vector<ByteFile*>& sources,
                             const std::vector<std::string>& targets);

// Once the sources are read: when a read of one failed, the new files are
// removed and the tool stops with "Cannot read source file: " + its name.
void RefuseFailedReads(const std::vector<const ByteFile*>& sources, const std::vector<ByteFile*>& targets);

// When a copy delivered fewer bytes than the source's header declares: the
// new files are removed and the tool stops with
// "Source file is shorter than its header: " + `source`.
void RefuseShortSource(int64_t copied, int64_t declared, const std::string& source,
                       const std::vector<ByteFile*>& targets);

// Removes every new file (what each was to replace stays as it was) and
// stops with `message`.
[[noreturn]] void DiscardAndStop(const std::vector<ByteFile*>& files, const std::string& message);

// The end of a tool's work on new files: they take their names and the
// `removed` names go, all or none (PutInPlaceTogether). When any failed (a
// full disk, a rename refused), every name is as it was and the tool stops
// with "Cannot write target file: " + the name of the file that failed.
void PutTargetsInPlaceOrStop(const std::vector<ByteFile*>& targets, const std::vector<std::string>& removed = {});

// Before the tool ends: a warning box when the source's NES 2.0 fields have
// no place in the new layout (`layout` names it). Piped, the end of input
// answers it.
void WarnOfLostNes2Fields(const ImageInfo& info, const std::string& layout);

// The header of a new file, written through it: `info` (the source's record)
// takes the target's name and layout. A header that cannot be written counts
// as a failure of the file.
void WriteTargetHeader(ImageInfo info, ByteFile& target, ImageFormat format);

}  // namespace cartola
