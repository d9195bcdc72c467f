// Steps shared by the tools that turn one image into new files: loading the
// source named on the command line, keeping the source from being written
// over, and the new file's header with the report of failed writes.
#pragma once

#include <string>
#include <vector>

#include "image/image_info.h"

namespace cartola {

// The error box of a header save that failed or was refused (the editor, the
// header load).
inline constexpr const char* SaveErrorText = "An error occured while writing the image Header.";

// Loads the image named by argument 2; "Cannot open file: " when it fails.
ImageInfo LoadToolSource();

// Stops with "Cannot write over the source file: " + `shownName` when any of
// `targets` is, on disk, the same file as any of `sources`.
void RefuseWritingOverSource(const std::string& shownName, const std::vector<std::string>& sources,
                             const std::vector<std::string>& targets);

// After the work of a tool that writes files: when any of its writes failed
// (a full disk, say), the failure is taken and reported with
// "Cannot write target file: " + `target`, so that an incomplete file is never
// passed off as a finished one. `failed` adds a failure already taken.
void ReportFailedWrites(const std::string& target, bool failed = false);

// When a copy delivered fewer bytes than the source's header declares: the
// files the tool created are removed and the tool stops with
// "Source file is shorter than its header: " + `source`.
void RefuseShortSource(int64_t copied, int64_t declared, const std::string& source,
                       const std::vector<std::string>& created);

// Before the tool ends: a warning box when the source's NES 2.0 fields have
// no place in the new layout (`layout` names it). Piped, the end of input
// answers it.
void WarnOfLostNes2Fields(const ImageInfo& info, const std::string& layout);

// The last steps on a new file: `info` (the source's record) takes the
// target's name and layout and its header is written, a failed write on the
// way is reported (`failed` adds one already taken), and the bar fills.
void WriteTargetHeader(ImageInfo info, const std::string& target, ImageFormat format, bool failed = false);

}  // namespace cartola
