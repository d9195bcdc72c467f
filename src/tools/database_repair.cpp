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

bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size && a.ModifiedSeconds == b.ModifiedSeconds &&
         a.ModifiedNanoseconds == b.ModifiedNanoseconds;
}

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
  if (info.Format == FormatNone) {
    check.Status = StatusHeaderless;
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

bool MayBeHeaderless(const ImageInfo& info, const Database& database) {
  if (info.Format != FormatNone || info.FileSize <= 0) return false;
  return std::any_of(database.Entries.begin(), database.Entries.end(),
                     [&](const DatabaseEntry& entry) { return entry.RomBytes == info.FileSize; });
}

bool CanRepair(const ImageInfo& info, const ImageCheck& check) {
  return (info.Format == FormatInes && check.Status == StatusDiffers) || check.Status == StatusHeaderless;
}

const char* StatusWord(CheckStatus status) {
  switch (status) {
    case StatusMatch: return "match";
    case StatusDiffers: return "differs";
    case StatusNoData: return "no data";
    case StatusHeaderless: return "headerless";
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
  if (!FileStatusOf(file, now) || !SameFile(now, seen)) {
    CloseFile(file);
    TakeFileError();
    return "not the file that was checked";
  }
  const bool written = WriteOrPutBack(file, 0, header.data(), InesHeaderSize);
  CloseFile(file);
  const int code = TakeFileError();
  if (!written || code != 0 || file.Failed) return FailureText(code);
  return "";
}

std::string WriteHeaderBeforeData(const std::string& name, const FileStatus& seen,
                                  const std::array<uint8_t, 16>& header) {
  ByteFile file;
  OpenFile(file, name, FileAccess::ReadWrite);
  if (!IsOpen(file)) return FailureText(TakeFileError());
  FileStatus now;
  if (!FileStatusOf(file, now) || !SameFile(now, seen) || now.Size > LargestImageFile - InesHeaderSize) {
    CloseFile(file);
    TakeFileError();
    return "not the file that was checked";
  }
  std::vector<uint8_t> image(header.begin(), header.end());
  image.resize(static_cast<size_t>(InesHeaderSize + now.Size));
  ReadBytes(file, image.data() + InesHeaderSize, static_cast<int32_t>(now.Size));
  const bool written =
      !file.Failed && WriteOrPutBack(file, 0, image.data(), static_cast<int32_t>(image.size()));
  CloseFile(file);
  const int code = TakeFileError();
  if (!written || code != 0 || file.Failed) return FailureText(code);
  return "";
}

std::string WriteRepair(const ImageCheck& check, const std::string& name, const FileStatus& seen,
                        const std::array<uint8_t, 16>& header) {
  return check.Status == StatusHeaderless ? WriteHeaderBeforeData(name, seen, header)
                                          : WriteHeaderInPlace(name, seen, header);
}

}  // namespace cartola
