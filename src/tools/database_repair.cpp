// The database tools' shared steps.
#include <algorithm>

#include "image/file_services.h"
#include "image/layouts.h"
#include "platform/file_access.h"
#include "image/paths.h"
#include "screen/dialogs.h"
#include "tools/database_steps.h"

namespace cartola {

namespace {

// Device and inode show a file replaced under the same name; size and the two time fields show one
// changed in place. All five must agree.
bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size && a.ModifiedSeconds == b.ModifiedSeconds &&
         a.ModifiedNanoseconds == b.ModifiedNanoseconds;
}

// The result is never empty, which matters because WriteHeaderInPlace's callers read an empty
// string as success.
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
  const std::string problem = FindAndLoadDatabase(PathDir(ProgramPath()), database);
  if (!problem.empty()) ErrorBox(problem);
}

// Needs the sums and byte count in `check.Whole` filled in first. `check.Entry` is a bare pointer,
// so the database must stay loaded while `check` is in use.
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
  check.Differences = CompareWithEntry(info, *check.Entry);
  check.Status = check.Differences.empty() ? StatusMatch : StatusDiffers;
}

bool CheckAgainstDatabase(const ImageInfo& info, const Database& database, ImageCheck& check,
                          std::vector<uint8_t>* kept) {
  // A reused `check` would otherwise keep an old entry or old differences, since ClassifyCheck
  // returns early without clearing them.
  check = ImageCheck{};
  if (!ReadRomSums(RomPiecesOf(info), check.Whole, kept)) {
    // Taken here so that a later test for a pending file error does not blame another file.
    TakeFileError();
    return false;
  }
  ClassifyCheck(info, database, check);
  return true;
}

bool CanRepair(const ImageInfo& info, const ImageCheck& check) {
  // StatusDiffers is set only after an entry was found, so callers may dereference `check.Entry`
  // once this is true.
  return info.Format == FormatInes && check.Status == StatusDiffers;
}

const char* StatusWord(CheckStatus status) {
  switch (status) {
    case StatusMatch: return "match";
    case StatusDiffers: return "differs";
    case StatusNoData: return "no data";
    default: return "unknown";
  }
}

std::string DifferencesText(const std::vector<FieldDifference>& differences) {
  std::string text;
  for (const FieldDifference& difference : differences) {
    if (!text.empty()) text += ", ";
    text += std::string(FieldName(difference.Field)) + " " + std::to_string(difference.Header) + "->" +
            std::to_string(difference.Database);
  }
  return text;
}

std::string WriteHeaderInPlace(const std::string& name, const FileStatus& seen, const std::array<uint8_t, 16>& header) {
  ByteFile file;
  OpenFile(file, name, FileAccess::ReadWrite);
  if (!IsOpen(file)) return FailureText(TakeFileError());
  FileStatus now;
  // The status comes from the open file, not from its name, so the file compared is the one
  // written.
  if (!FileStatusOf(file, now) || !SameFile(now, seen)) {
    CloseFile(file);
    TakeFileError();
    return "not the file that was checked";
  }
  const bool written = WriteOrPutBack(file, 0, header.data(), InesHeaderSize);
  CloseFile(file);
  // Taken after the close, so an error raised by closing counts as well. If only `file.Failed` is
  // set, code 0 still gives "error 0".
  const int code = TakeFileError();
  if (!written || code != 0 || file.Failed) return FailureText(code);
  return "";
}

}  // namespace cartola
