// Tools d:l, d:f and d:f1: every image of the current directory against the
// NES 2.0 database, in a report; d:f then writes the database's header into
// each image that differs, once asked, and then, asked again, the NES 2.0
// form into the iNES 1.0 images that match; d:f1 writes the iNES 1.0 form
// wherever the entry can be said in it.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "image/file_services.h"
#include "database/sha1_worker.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/line_end.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "platform/utf8.h"
#include "screen/banner.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/database/database_steps.h"
#include "tools/steps/tool_screen.h"
#include "tools/tools.h"
#include "tools/steps/transform_steps.h"
#include "tools/steps/walk_screen.h"

namespace cartola {

namespace {

// One image as the walk found it, for its report line and its repair.
struct CheckedImage {
  std::string Name;  // relative to the folder walked
  std::string Path;  // to open
  ImageCheck Check;
  bool Repairable = false;  // differs: the repair writes NewHeader
  bool Upgradable = false;  // matches as iNES 1.0: NewHeader is its NES 2.0 form
  bool InesOneForm = false; // NewHeader is in iNES 1.0 form
  uint8_t OldHeader[16] = {};
  std::array<uint8_t, 16> NewHeader{};
  FileStatus Seen;
  std::string Outcome;  // "refused: why", "in archive: not written"; after a repair "written" or "failed: why"
  bool NoLayout = false;  // a file of no layout: listed only as a headerless image
};

bool Listed(const CheckedImage& image) { return !image.NoLayout || image.Check.Status == StatusHeaderless; }

struct ReportRun {
  bool Repair = false;
  bool InesOneForm = false;  // d:f1
  std::string ReportName;  // as typed
  std::string Folder;      // the folder walked, as typed ("" the current one)
  std::vector<CheckedImage> Images;
  std::vector<std::string> Unreadable;  // files left out because they could not be read
  int ProgressRow = 0;
  int NameColumn = 0;
  TextWindow Window;  // the banner's, which the repair's panel replaces for a while
  // Images whose SHA-1 is under way on the hashing thread while the walk
  // reads on: by their place in Images, with their ROM read whole; rooms
  // come back for reuse.
  struct Waiting {
    ImageInfo Info;
    std::vector<uint8_t> Rom;
  };
  std::unordered_map<size_t, Waiting> Waits;
  std::vector<std::vector<uint8_t>> Rooms;
  size_t RoomBytes = 0;  // what every room holds, waiting, spare or in use
  Sha1Worker Hasher;  // last: stopped before the ROMs it reads go
};

// Images waiting for their SHA-1: enough for the thread to hash four side by
// side while the walk reads the next, within a budget for all the rooms.
constexpr size_t MostWaiting = 8;
constexpr size_t RoomBudget = 3 << 19;  // 1.5 MB

std::vector<uint8_t> TakeRoom(ReportRun& run) {
  if (run.Rooms.empty()) return {};
  std::vector<uint8_t> room = std::move(run.Rooms.back());
  run.Rooms.pop_back();
  return room;
}

// A room over the budget goes; the others wait for the next image.
void GiveBackRoom(ReportRun& run, std::vector<uint8_t>&& room) {
  if (run.RoomBytes > RoomBudget) {
    run.RoomBytes -= room.capacity();
    std::vector<uint8_t>().swap(room);
    return;
  }
  run.Rooms.push_back(std::move(room));
}

void ShowReportScreen(ReportRun& run) {
  ShowBanner(run.Repair ? "Repair Images from the NES 2.0 Database" : "Check Images against the NES 2.0 Database",
             11);
  WriteLine();
  WriteSetting("Images              ", run.Folder.empty() ? "every image in this directory and below"
                                                         : "every image in " + run.Folder + " and below");
  WriteSetting("Repair              ",
               !run.Repair         ? "Off"
               : run.InesOneForm ? "On, iNES 1.0 form where it fits (asks first)"
                                 : "On (asks first)");
  WriteSetting("Report text file    ", run.ReportName);
  WriteLine();
  SetTextColor(ColourWhite);
  WriteText("Processing file... ");
  run.ProgressRow = CursorY();
  run.NameColumn = CursorX();
  run.Window = CurrentTextWindow();
}

// What the report and the repair take from a checked image. A header that
// would not describe the file is refused here, before any question; an image
// inside an archive is never written.
void CompleteImage(const ReportRun& run, CheckedImage& image, const ImageInfo& info) {
  image.Repairable = CanRepair(info, image.Check);
  image.Upgradable = run.Repair && !run.InesOneForm && CanWriteNes2Form(info, image.Check);
  if (!image.Repairable && !image.Upgradable) return;
  if (info.InArchive) {
    image.Repairable = image.Upgradable = false;
    if (run.Repair) image.Outcome = "in archive: not written";
    return;
  }
  std::copy(info.LoadedHeader, info.LoadedHeader + 16, image.OldHeader);
  image.Seen = info.Loaded;
  const HeaderForm form = run.InesOneForm ? HeaderForm::InesOneWhereItFits : HeaderForm::Nes2;
  const std::string refusal = RepairHeaderOf(info, image.Check, form, image.NewHeader, image.InesOneForm);
  if (refusal.empty()) return;
  image.Repairable = image.Upgradable = false;
  image.Outcome = "refused: " + refusal;
}

// Completes the images whose SHA-1 is done, after waiting as `wait` says.
void TakeDigests(ReportRun& run, const Database& database, Sha1Wait wait) {
  std::vector<std::pair<size_t, Sha1Digest>> done;
  Sha1WorkerTake(run.Hasher, wait, done);
  for (const auto& [index, digest] : done) {
    auto waiting = run.Waits.find(index);
    CheckedImage& image = run.Images[index];
    image.Check.Whole.Sha = digest;
    ClassifyCheck(waiting->second.Info, database, image.Check);
    // The CRC32 was an entry's but the SHA-1 not: the later candidates are
    // tried, each with its SHA-1 (rare, so read again).
    if (image.Check.Status == StatusUnknown) CheckAgainstDatabase(waiting->second.Info, database, image.Check);
    CompleteImage(run, image, waiting->second.Info);
    GiveBackRoom(run, std::move(waiting->second.Rom));
    run.Waits.erase(waiting);
  }
}

void CheckEntry(ReportRun& run, const Database& database, const WalkedName& entry) {
  ShowEntryName(run.ProgressRow, run.NameColumn, entry.Shown);
  ImageInfo info;
  info.FileName = entry.Path;
  FileError failure = FileOk;
  const bool loaded = LoadImageFile(info, &failure);
  TakeFileError();
  if (!loaded && !NamesNoFile(failure)) NoteUnreadable(run.Unreadable, NameWithProblem(entry.Shown));
  if (!loaded || (info.Format == FormatNone && !MayBeHeaderless(info, database))) return;
  CheckedImage image;
  image.NoLayout = info.Format == FormatNone;
  image.Name = entry.Shown;
  image.Path = info.FileName;
  std::vector<uint8_t> room = TakeRoom(run);
  const size_t held = room.capacity();
  const CrcFirst step = CheckCrcFirst(info, database, image.Check, room);
  run.RoomBytes += room.capacity() - held;
  if (step == CrcFirst::Unreadable) {
    NoteUnreadable(run.Unreadable, entry.Shown);
    GiveBackRoom(run, std::move(room));
    return;
  }
  const size_t index = run.Images.size();
  if (step == CrcFirst::Checked) {
    CompleteImage(run, image, info);
    run.Images.push_back(image);
    GiveBackRoom(run, std::move(room));
    return;
  }
  run.Images.push_back(image);
  ReportRun::Waiting& waiting = run.Waits[index];
  waiting.Info = info;
  waiting.Rom = std::move(room);
  Sha1WorkerAdd(run.Hasher, waiting.Rom.data(), waiting.Rom.size(), index);
  TakeDigests(run, database, Sha1Wait::None);
  for (size_t underWay = Sha1WorkerUnderWay(run.Hasher);
       underWay >= MostWaiting || (underWay > 0 && run.RoomBytes > RoomBudget);
       underWay = Sha1WorkerUnderWay(run.Hasher))
    TakeDigests(run, database, Sha1Wait::AtLeastOne);
}

// name, CRC32, status, entry name, differences; with the repair's undo bytes.
std::string ReportLine(const ReportRun& run, const CheckedImage& image) {
  const ImageCheck& check = image.Check;
  std::string line = PrintableUtf8(image.Name) + "\t" + CrcHex(check.Whole.Crc) + "\t" + StatusWord(check.Status) +
                     "\t" + (check.Entry ? PrintableUtf8(check.Entry->Name) : "");
  if (check.Status == StatusDiffers) line += "\t" + DifferencesText(check.Differences);
  if (check.Status == StatusBadEntry) line += "\t" + BadEntryText(check);
  if (!check.Nes2Adds.empty()) line += "\t" + Nes2AddsText(check.Nes2Adds);
  if (check.Entry && check.Rom.Trainer) line += "\ttrainer kept";
  if (run.Repair && (image.Repairable || image.Upgradable)) {
    // A headerless image had no header to put back.
    if (!image.NoLayout) line += "\told " + HexBytes(image.OldHeader, 16);
    line += "\tnew " + HexBytes(image.NewHeader.data(), 16);
  }
  if (!image.Outcome.empty()) line += "\t" + image.Outcome;
  return line;
}

void WriteReport(const ReportRun& run) {
  TextFile report;
  CreateTextFile(report, run.ReportName);
  if (FileErrorPending()) DiscardAndStop({&report.File}, "Cannot write report file: " + run.ReportName);
  // Lines end as the system's text files do, for the system's text tools.
  for (const CheckedImage& image : run.Images)
    if (Listed(image)) WriteTextFile(report, ReportLine(run, image) + SystemLineEnd());
  CloseTextFile(report);
  PutFileInPlace(report.File);
  if (TakeFileError() != 0 || report.File.Failed) ErrorBox("Cannot write report file: " + run.ReportName);
}

int CountOf(const ReportRun& run, CheckStatus status) {
  int count = 0;
  for (const CheckedImage& image : run.Images) count += Listed(image) && image.Check.Status == status;
  return count;
}

// A read-only image is not asked for: it is named in the report instead.
bool Writable(const CheckedImage& image) { return image.Repairable && image.Seen.Writable; }

int RepairableCount(const ReportRun& run) {
  int count = 0;
  for (const CheckedImage& image : run.Images) count += Writable(image);
  return count;
}

int UpgradableCount(const ReportRun& run) {
  int count = 0;
  for (const CheckedImage& image : run.Images) count += image.Upgradable && image.Seen.Writable;
  return count;
}

// Marks each read-only image a repair would write in the report; true when
// there is one.
bool MarkReadOnlyImages(ReportRun& run) {
  bool any = false;
  for (CheckedImage& image : run.Images) {
    if (!(image.Repairable || image.Upgradable) || image.Seen.Writable) continue;
    image.Outcome = "read-only: not written";
    any = true;
  }
  return any;
}

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void ShowResult(const ReportRun& run, const std::string& text) {
  SetTextWindow(run.Window.Left, run.Window.Top, run.Window.Right, run.Window.Bottom);
  SetTextBackground(ColourBlue);
  SetTextColor(ColourWhite);
  MoveCursor(1, run.ProgressRow);
  ClearToEndOfRow();
  // A text wider than the window goes on at its next row, after a comma.
  const size_t width = static_cast<size_t>(run.Window.Right - run.Window.Left + 1);
  const size_t comma = text.size() <= width ? std::string::npos : text.rfind(", ", width - 1);
  const size_t cut = comma == std::string::npos ? comma : comma + 1;
  if (cut == std::string::npos) {
    WriteText(text);
    return;
  }
  WriteText(text.substr(0, cut));
  MoveCursor(1, run.ProgressRow + 1);
  ClearToEndOfRow();
  WriteText(text.substr(cut + 1));
}

// Below the banner, or below the repair's panel once it has been shown. The
// files the walk could not read are named, and fail the run.
[[noreturn]] void EndReport(const ReportRun& run, int exitCode, int cursorRow = 12) {
  NameUnreadable(run.Unreadable, "report");
  if (!run.Unreadable.empty()) exitCode = ExitFailed;
  ResetScreenWindow();
  SetTextAttribute(0x07);
  MoveCursor(1, cursorRow);
  StopProgram(exitCode);
}

// Named only where there are any: ", 1 bad entry".
std::string BadEntriesText(const ReportRun& run) {
  const int count = CountOf(run, StatusBadEntry);
  return count == 0 ? "" : ", " + Plural(count, "bad entry", "bad entries");
}

std::string Summary(const ReportRun& run) {
  // The matches of iNES 1.0 headers are matches, counted again in brackets.
  const int inesOne = CountOf(run, StatusMatchInesOne);
  int listed = 0;
  for (const CheckedImage& image : run.Images) listed += Listed(image);
  const int headerless = CountOf(run, StatusHeaderless);
  return "Report complete. " + Plural(listed, "image", "images") + ": " +
         std::to_string(CountOf(run, StatusMatch) + inesOne) + " match" +
         (inesOne > 0 ? " (" + std::to_string(inesOne) + " iNES 1.0)" : "") + ", " +
         std::to_string(CountOf(run, StatusDiffers)) + " differ, " +
         (headerless > 0 ? std::to_string(headerless) + " headerless, " : "") +
         std::to_string(CountOf(run, StatusUnknown)) + " unknown" + BadEntriesText(run) + ".";
}

// Writes the header of each image `chosen` picks, its file checked first to
// be the one the walk read; a failure is named on standard error and the
// rest go on.
template <typename Chosen>
int WriteHeaders(ReportRun& run, Chosen chosen) {
  int failed = 0;
  for (CheckedImage& image : run.Images) {
    if (!chosen(image) || !image.Seen.Writable) continue;
    ShowProgressPanel("Image   ", image.Name, "Writing the database's header...");
    const std::string failure = WriteRepair(image.Check, image.Path, image.Seen, image.OldHeader, image.NewHeader);
    FillProgressBar();
    PaintIfDue();
    const std::string written = !run.InesOneForm ? "written" : image.InesOneForm ? "written ines1" : "written nes2";
    image.Outcome = failure.empty() ? written : "failed: " + failure;
    if (!failure.empty()) {
      ++failed;
      ReportError(StandardErrorLine("Cannot write image: " + image.Name + " (" + failure + ")"));
    }
  }
  return failed;
}

bool Ask(const std::string& question) {
  return MessageBox("NES 2.0 Database", question, ButtonsYesNo | EscChoosesSecond);
}

[[noreturn]] void RunRepair(ReportRun& run) {
  const int repairable = RepairableCount(run);
  const int upgradable = UpgradableCount(run);
  if (MarkReadOnlyImages(run) && repairable == 0 && upgradable == 0) WriteReport(run);
  if (repairable == 0 && upgradable == 0) EndReport(run, ExitDone);
  int written = 0;
  int failed = 0;
  if (repairable > 0 && Ask("Write the database's header into " + Plural(repairable, "image?", "images?"))) {
    const int failures = WriteHeaders(run, [](const CheckedImage& image) { return image.Repairable; });
    written += repairable - failures;
    failed += failures;
  }
  if (upgradable > 0 &&
      Ask("Write the NES 2.0 form into " + Plural(upgradable, "image", "images") + " that match as iNES 1.0?")) {
    const int failures = WriteHeaders(run, [](const CheckedImage& image) { return image.Upgradable; });
    written += upgradable - failures;
    failed += failures;
  }
  if (written + failed == 0) {
    ShowResult(run, "Images NOT changed.");
    EndReport(run, ExitDone);
  }
  WriteReport(run);
  MessageBox("NES 2.0 Database",
             "Written: " + std::to_string(written) + "\rFailed: " + std::to_string(failed) +
                 "\rUnknown: " + std::to_string(CountOf(run, StatusUnknown)),
             ButtonOk);
  ShowResult(run, failed == 0 ? "Repair complete." : "Repair complete, with failures.");
  EndReport(run, failed == 0 ? ExitDone : ExitFailed, RowBelowProgressPanel);
}

[[noreturn]] void RunReport(bool repair, bool inesOneForm, const std::string& reportName, const std::string& folder) {
  ReportRun run;
  run.Repair = repair;
  run.InesOneForm = inesOneForm;
  run.ReportName = reportName;
  run.Folder = folder;
  ShowReportScreen(run);
  LockTargetsOrStop({run.ReportName});
  RefuseWritingOverImageData(run.ReportName);
  Database database;
  LoadDatabaseOrStop(database);
  std::vector<WalkedName> names;
  if (!NamesBelow(folder, names, run.Unreadable)) ErrorBox("Cannot read directory: " + (folder.empty() ? "." : folder));
  for (const WalkedName& entry : names) CheckEntry(run, database, entry);
  TakeDigests(run, database, Sha1Wait::All);
  WriteReport(run);
  ShowResult(run, Summary(run));
  if (!repair) EndReport(run, ExitDone);
  RunRepair(run);
}

}  // namespace

void RunCheckDirectory(const std::string& reportName, const std::string& folder) {
  RunReport(false, false, reportName, folder);
}

void RunRepairDirectory(const std::string& reportName, const std::string& folder) {
  RunReport(true, false, reportName, folder);
}

void RunRepairDirectoryInesOne(const std::string& reportName, const std::string& folder) {
  RunReport(true, true, reportName, folder);
}

}  // namespace cartola
