// The database tools' shared steps.
#include <algorithm>
#include <cstring>

#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/file_access.h"
#include "platform/file_system.h"
#include "platform/name_locks.h"
#include "screen/dialogs.h"
#include "tools/database/database_steps.h"
#include "tools/steps/transform_steps.h"

namespace cartola {

namespace {

// Identifies an image by its ROM's checksums in the database, judges its header against the entry
// found, and writes a corrected header back. CheckAgainstDatabase picks the ROM candidate and
// fills an ImageCheck through ClassifyCheck; RepairHeaderOf builds a header from that result, and
// WriteRepair puts it on the disk. The two writers take the name's lock, then confirm that the
// file is still the one that was checked before they change anything. Problems travel back as
// text, an empty string meaning success.
std::string FailureText(int code) {
  switch (code) {
    case AccessDenied: return "access denied";
    case DiskFull: return "disk full";
    case FileNotFound: return "file not found";
    case IoError: return "device error";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace

void LoadDatabaseOrStop(Database& database) {
  // The search is given the program's own directory, not the working directory.
  const std::string problem = FindAndLoadDatabase(PathDir(ProgramPath()), database);
  if (!problem.empty()) ErrorBox(problem);
}

// Needs `check.Whole` filled and the other fields fresh. The tests go from least to most known: no
// bytes, no entry, an unusable entry, no header to compare, and last the comparison, so each may
// rely on those before it.
void ClassifyCheck(const ImageInfo& info, const Database& database, ImageCheck& check) {
  if (check.Whole.Bytes == 0) {
    check.Status = StatusNoData;
    return;
  }
  check.Entry = FindEntry(database, check.Whole.Crc, check.Whole.Bytes, check.Whole.Sha);
  if (!check.Entry) {
    check.Status = StatusUnknown;
    return;
  }
  check.EntryFault = EntryFault(*check.Entry);
  if (!check.EntryFault.empty()) {
    check.Status = StatusBadEntry;
    return;
  }
  if (info.Format == FormatNone) {
    check.Status = StatusHeaderless;
    return;
  }
  Comparison comparison = CompareWithEntry(info, *check.Entry);
  check.Differences = std::move(comparison.Differences);
  check.Nes2Adds = std::move(comparison.Nes2Adds);
  // Tests the list in `check`, since the one in `comparison` has been moved from. A difference
  // outranks the iNES 1.0 form: such a header with one wrong field is StatusDiffers, not
  // StatusMatchInesOne.
  check.Status = !check.Differences.empty() ? StatusDiffers : comparison.InesOne ? StatusMatchInesOne : StatusMatch;
}

std::string CheckAgainstDatabase(const ImageInfo& info, const Database& database, ImageCheck& check,
                                 std::vector<uint8_t>* kept) {
  check = ImageCheck{};
  const std::vector<RomCandidate> candidates = RomCandidatesOf(info);
  if (candidates.empty()) {
    ClassifyCheck(info, database, check);
    return "";
  }
  std::vector<RomSums> sums(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!ReadRomSums(candidates[i].Pieces, sums[i], kept)) {
      TakeFileError();
      return "Cannot read file: " + info.FileName;
    }
    // The first known candidate ends the loop, so `kept` still holds its bytes and later
    // candidates are never read.
    if (sums[i].Bytes > 0 && FindEntry(database, sums[i].Crc, sums[i].Bytes, sums[i].Sha)) {
      check.Whole = sums[i];
      check.Rom = candidates[i];
      ClassifyCheck(info, database, check);
      return "";
    }
  }
  const size_t shown = ShownCandidate(candidates);
  check.Rom = candidates[shown];
  check.Whole = sums[shown];
  // The bytes kept are the last candidate's: those of the one shown, read again.
  if (kept && shown + 1 != candidates.size() && !ReadRomSums(check.Rom.Pieces, check.Whole, kept)) {
    TakeFileError();
    return "Cannot read file: " + info.FileName;
  }
  ClassifyCheck(info, database, check);
  return "";
}

// `sums[i]` must belong to `candidates[i]`. The test has to stay the same as the one in
// CheckAgainstDatabase, or the two would settle on different candidates.
size_t ChosenCandidate(const Database& database, const std::vector<RomCandidate>& candidates,
                       const std::vector<RomSums>& sums) {
  for (size_t i = 0; i < candidates.size(); ++i)
    if (sums[i].Bytes > 0 && FindEntry(database, sums[i].Crc, sums[i].Bytes, sums[i].Sha)) return i;
  return ShownCandidate(candidates);
}

// Only the size is compared, so true is no identification; the checksums decide that later.
bool MayBeHeaderless(const ImageInfo& info, const Database& database) {
  if (info.Format != FormatNone || info.FileSize <= 0) return false;
  return HasRomSize(database, info.FileSize);
}

// StatusHeaderless needs no format test, because ClassifyCheck gives it only to FormatNone.
bool CanRepair(const ImageInfo& info, const ImageCheck& check) {
  return (info.Format == FormatInes && check.Status == StatusDiffers) || check.Status == StatusHeaderless;
}

bool CanWriteNes2Form(const ImageInfo& info, const ImageCheck& check) {
  return info.Format == FormatInes && check.Status == StatusMatchInesOne;
}

const char* const HeaderDoesNotFit = "the database's header does not fit this file";

// `check.Entry` must be set, as it is for each status that CanRepair and CanWriteNes2Form accept.
// `header` and `inesOne` are filled even when the header does not fit, so the caller must look at
// the text returned first.
std::string RepairHeaderOf(const ImageInfo& info, const ImageCheck& check, HeaderForm form,
                           std::array<uint8_t, 16>& header, bool& inesOne) {
  const DatabaseEntry& entry = *check.Entry;
  // When the iNES 1.0 form is not asked for or cannot hold the entry, the NES 2.0 header is built
  // instead.
  inesOne = form == HeaderForm::InesOneWhereItFits && InesOneHeaderOf(entry, check.Rom.Trainer, header);
  if (!inesOne) header = Nes2HeaderOf(entry, check.Rom.Trainer);
  // A headerless image's data moves behind the new header.
  const int64_t shift = check.Status == StatusHeaderless ? InesHeaderSize : 0;
  // A trial image, described from the new header in memory alone; nothing is written yet.
  ImageInfo after;
  after.FileName = info.FileName;
  after.Format = FormatInes;
  after.FileSize = info.FileSize + shift;
  ReadInesHeader(after, header.data(), after.FileSize);
  std::vector<RomPiece> identified = check.Rom.Pieces;
  // The pieces were found in the file as it is now. With a 16-byte header in front, one at offset
  // 0 is expected at 16.
  for (RomPiece& piece : identified) piece.Offset += shift;
  for (const RomCandidate& candidate : RomCandidatesOf(after))
    if (candidate.Kind == RomDeclared) return SamePieces(candidate.Pieces, identified) ? "" : HeaderDoesNotFit;
  return HeaderDoesNotFit;
}

const char* StatusWord(CheckStatus status) {
  switch (status) {
    case StatusMatch: return "match";
    case StatusMatchInesOne: return "match-ines1";
    case StatusDiffers: return "differs";
    case StatusNoData: return "no data";
    case StatusBadEntry: return "bad entry";
    case StatusHeaderless: return "headerless";
    // StatusUnknown comes here, and so would a status added without a case of its own.
    default: return "unknown";
  }
}

namespace {

// The number, and the definition's name in parentheses where it has one.
std::string ValueWithName(HeaderField field, int64_t value) {
  const char* name = DefinitionName(field, value);
  return std::to_string(value) + (name ? std::string(" (") + name + ")" : "");
}

}  // namespace

std::string DifferencesText(const std::vector<FieldDifference>& differences) {
  std::string text;
  for (const FieldDifference& difference : differences) {
    if (!text.empty()) text += ", ";
    text += std::string(HeaderFieldOf(difference.Field).Label) + " " +
            ValueWithName(difference.Field, difference.Header) + "->" +
            ValueWithName(difference.Field, difference.Database);
  }
  return text;
}

// The empty text marks the first field, which gets the heading; later ones get a comma.
std::string Nes2AddsText(const std::vector<FieldDifference>& adds) {
  std::string text;
  for (const FieldDifference& add : adds)
    text += (text.empty() ? "NES 2.0 adds: " : ", ") + std::string(HeaderFieldOf(add.Field).Label) + " " +
            std::to_string(add.Database);
  return text;
}

std::string BadEntryText(const ImageCheck& check) {
  return "line " + std::to_string(check.Entry ? check.Entry->Line : 0) + ": " + check.EntryFault;
}

namespace {

// The name's lock, held for one image: a walk holds one at a time.
struct NameLock {
  const std::string& Name;
  // Releases the name on every return path. It is created only after LockNames has succeeded, so a
  // lock held elsewhere is not released here.
  ~NameLock() { UnlockName(Name); }
};

const char* const AsItWas = ", the image is as it was";

// The file opened is the one checked, and its header is still the one the
// check read.
bool StillAsChecked(ByteFile& file, const FileStatus& seen, const uint8_t* old) {
  FileStatus now;
  // Asks the open file, not the name, so a file swapped in under the name before the opening is
  // noticed.
  if (!FileStatusOf(file, now) || !SameFileUnchanged(now, seen)) return false;
  uint8_t header[InesHeaderSize];
  int32_t read = 0;
  SeekFile(file, 0);
  ReadBytes(file, header, InesHeaderSize, &read);
  // The length is tested before the bytes, so a short read never compares unfilled ones.
  return !file.Failed && read == InesHeaderSize && std::memcmp(header, old, InesHeaderSize) == 0;
}

}  // namespace

std::string WriteHeaderInPlace(const std::string& name, const FileStatus& seen, const uint8_t* old,
                               const std::array<uint8_t, 16>& header) {
  const std::string busy = LockNames({name});
  if (!busy.empty()) return BusyText(busy);
  NameLock lock{name};
  ByteFile file;
  OpenFile(file, name, FileAccess::ReadWrite);
  if (!IsOpen(file)) return FailureText(TakeFileError());
  if (!StillAsChecked(file, seen, old)) {
    CloseFile(file);
    TakeFileError();
    return "not the file that was checked";
  }
  KeepChanges(file);
  WriteOrPutBack(file, 0, header.data(), InesHeaderSize);
  CloseFile(file);  // syncs: the header is on the disk before it is reported written
  // Taken after the close, so that a failure to sync counts as a failed write too.
  const int code = TakeFileError();
  if (!file.Failed) return "";
  // `old` was just confirmed as the file's first 16 bytes, so putting it back restores the checked
  // header.
  return FailureText(code) + ", " + PutBackFailedWrite(file, old, header.data());
}

std::string WriteHeaderBeforeData(const std::string& name, const FileStatus& seen,
                                  const std::array<uint8_t, 16>& header) {
  // The new file takes the name: a symbolic link there would be replaced by
  // it and its target left as it was, so a link is not written through.
  FileStatus named;
  if (FileSystemInUse().Stat(name, Links::DoNotFollow, named) == FileOk && named.Kind == FileKind::SymbolicLink)
    return "a symbolic link, not written (repair the file it names)";
  const std::string busy = LockNames({name});
  if (!busy.empty()) return BusyText(busy);
  NameLock lock{name};
  ByteFile old;
  OpenFile(old, name);
  if (!IsOpen(old)) return FailureText(TakeFileError());
  FileStatus now;
  // The limit is for the file to be made: the old data must leave room for the header.
  if (!FileStatusOf(old, now) || !SameFileUnchanged(now, seen) || now.Size > LargestImageFile - InesHeaderSize) {
    CloseFile(old);
    TakeFileError();
    return "not the file that was checked";
  }
  std::vector<uint8_t> data(static_cast<size_t>(now.Size));
  ReadBytes(old, data.data(), static_cast<int32_t>(data.size()));
  // The image is made whole under a hidden name beside the old file, which
  // stays as it is until the new one, complete and synced, takes its name.
  ByteFile made;
  if (!old.Failed) CreateFile(made, old.Name);
  WriteBytes(made, header.data(), InesHeaderSize);
  WriteBytes(made, data.data(), static_cast<int32_t>(data.size()));
  // Needs `old` still open, as does the status check below, so the close comes after both.
  TakeOwnerAndModeOf(made, old);
  // Its status again at the end: a change made meanwhile is not replaced.
  const bool unchanged = !old.Failed && FileStatusOf(old, now) && SameFileUnchanged(now, seen);
  CloseFile(old);
  // Decided before the new file takes the name, so dropping it is enough to leave the image
  // untouched.
  if (old.Failed || !unchanged) {
    DiscardFile(made);
    const int code = TakeFileError();
    return old.Failed ? FailureText(code) + AsItWas : "not the file that was checked";
  }
  // `placed` tells two failures apart: before the new file had the name, the old image remains;
  // after it, the name already leads to the new one.
  const bool placed = PutFileInPlace(made);
  const int code = TakeFileError();
  if (!made.Failed) return "";
  if (!placed) return FailureText(code) + AsItWas;
  return FailureText(code) + ", the image holds the new header, perhaps not yet safe on the disk";
}

// Chooses by the same status as the shift in RepairHeaderOf, so the header lands where its fit was
// tested. `check` must therefore be the one the header was built from.
std::string WriteRepair(const ImageCheck& check, const std::string& name, const FileStatus& seen, const uint8_t* old,
                        const std::array<uint8_t, 16>& header) {
  return check.Status == StatusHeaderless ? WriteHeaderBeforeData(name, seen, header)
                                          : WriteHeaderInPlace(name, seen, old, header);
}

}  // namespace cartola
