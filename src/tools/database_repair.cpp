// The database tools' shared steps.
#include <algorithm>
#include <cstring>

#include "image/file_services.h"
#include "image/layouts.h"
#include "platform/file_access.h"
#include "platform/name_locks.h"
#include "image/paths.h"
#include "screen/dialogs.h"
#include "tools/database_steps.h"
#include "tools/transform_steps.h"

namespace cartola {

namespace {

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

namespace {

int64_t RomLength(const std::vector<RomPiece>& pieces) {
  int64_t length = 0;
  for (const RomPiece& piece : pieces) length += std::max<int64_t>(piece.Length, 0);
  return length;
}

}  // namespace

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
  check = ImageCheck{};
  if (!ReadRomSums(RomPiecesOf(info), check.Whole, kept)) {
    TakeFileError();
    return false;
  }
  ClassifyCheck(info, database, check);
  return true;
}

CrcFirst CheckCrcFirst(const ImageInfo& info, const Database& database, ImageCheck& check, std::vector<uint8_t>& room) {
  const std::vector<RomPiece> pieces = RomPiecesOf(info);
  if (RomLength(pieces) > WholeReadLimit)
    return CheckAgainstDatabase(info, database, check) ? CrcFirst::Checked : CrcFirst::Unreadable;
  check = ImageCheck{};
  if (!ReadRomCrc(pieces, check.Whole, room)) {
    TakeFileError();
    return CrcFirst::Unreadable;
  }
  if (ShaDecides(database, check.Whole.Crc, check.Whole.Bytes)) return CrcFirst::NeedsSha1;
  ClassifyCheck(info, database, check);
  return CrcFirst::Checked;
}

bool CanRepair(const ImageInfo& info, const ImageCheck& check) {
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

namespace {

// The file opened is the one checked, and its header is still the one the
// check read.
bool StillAsChecked(ByteFile& file, const FileStatus& seen, const uint8_t* old) {
  FileStatus now;
  if (!FileStatusOf(file, now) || !SameFileAsSeen(now, seen)) return false;
  uint8_t header[InesHeaderSize];
  int32_t read = 0;
  SeekFile(file, 0);
  ReadBytes(file, header, InesHeaderSize, &read);
  return !file.Failed && read == InesHeaderSize && std::memcmp(header, old, InesHeaderSize) == 0;
}

}  // namespace

std::string WriteHeaderInPlace(const std::string& name, const FileStatus& seen, const uint8_t* old,
                               const std::array<uint8_t, 16>& header) {
  const std::string busy = LockNames({name});
  if (!busy.empty()) return BusyText(busy);
  // Each image is let go as soon as it is written: a walk holds one at a time.
  struct Unlock {
    const std::string& Name;
    ~Unlock() { UnlockName(Name); }
  } unlock{name};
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
  const int code = TakeFileError();
  if (!file.Failed) return "";
  return FailureText(code) + ", " + PutBackFailedWrite(file, old, header.data());
}

}  // namespace cartola
