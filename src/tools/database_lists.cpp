// Tools d:l and d:f: every image of the current directory against the NES
// 2.0 database, in a report; d:f then writes the database's header into each
// image that differs, once asked.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "image/file_services.h"
#include "image/sha1_worker.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/stop.h"
#include "platform/utf8.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "shell/banner.h"
#include "tools/database_steps.h"
#include "tools/progress_panel.h"
#include "tools/tools.h"
#include "tools/transform_steps.h"
#include "tools/walk_screen.h"

namespace cartola {

namespace {

// One image as the walk found it, for its report line and its repair.
struct CheckedImage {
  std::string Name;  // as stored on disk
  ImageCheck Check;
  bool Repairable = false;
  uint8_t OldHeader[16] = {};
  std::array<uint8_t, 16> NewHeader{};
  FileStatus Seen;
  std::string Outcome;  // after a repair: "written" or "failed: why"
};

struct ReportRun {
  bool Repair = false;
  std::string ReportName;  // as typed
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
  WriteSetting("Images              ", "every image in this directory");
  WriteSetting("Repair              ", run.Repair ? "On (asks first)" : "Off");
  WriteSetting("Report text file    ", run.ReportName);
  WriteLine();
  SetTextColor(ColourWhite);
  WriteText("Processing file... ");
  run.ProgressRow = CursorY();
  run.NameColumn = CursorX();
  run.Window = CurrentTextWindow();
}

// What the report and the repair take from a checked image.
void CompleteImage(CheckedImage& image, const ImageInfo& info) {
  image.Repairable = CanRepair(info, image.Check);
  if (image.Repairable) {
    std::copy(info.LoadedHeader, info.LoadedHeader + 16, image.OldHeader);
    image.NewHeader = Nes2HeaderOf(*image.Check.Entry);
    image.Seen = info.Loaded;
  }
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
    CompleteImage(image, waiting->second.Info);
    GiveBackRoom(run, std::move(waiting->second.Rom));
    run.Waits.erase(waiting);
  }
}

void CheckEntry(ReportRun& run, const Database& database, const std::string& entryName) {
  ShowEntryName(run.ProgressRow, run.NameColumn, entryName);
  ImageInfo info;
  info.FileName = entryName;
  FileError failure = FileOk;
  const bool loaded = LoadImageInfo(info, DefaultImageExtension, &failure);
  TakeFileError();
  if (!loaded && !NamesNoFile(failure)) NoteUnreadable(run.Unreadable, info.FileName);
  if (!loaded || info.Format == FormatNone) return;
  CheckedImage image;
  image.Name = entryName;
  std::vector<uint8_t> room = TakeRoom(run);
  const size_t held = room.capacity();
  const CrcFirst step = CheckCrcFirst(info, database, image.Check, room);
  run.RoomBytes += room.capacity() - held;
  if (step == CrcFirst::Unreadable) {
    NoteUnreadable(run.Unreadable, info.FileName);
    GiveBackRoom(run, std::move(room));
    return;
  }
  const size_t index = run.Images.size();
  if (step == CrcFirst::Checked) {
    CompleteImage(image, info);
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
  if (run.Repair && image.Repairable)
    line += "\told " + HexBytes(image.OldHeader, 16) + "\tnew " + HexBytes(image.NewHeader.data(), 16);
  if (!image.Outcome.empty()) line += "\t" + image.Outcome;
  return line;
}

void WriteReport(const ReportRun& run) {
  TextFile report;
  CreateTextFile(report, run.ReportName);
  if (FileErrorPending()) DiscardAndStop({&report.File}, "Cannot write report file: " + run.ReportName);
  for (const CheckedImage& image : run.Images) WriteTextLine(report, ReportLine(run, image));
  CloseTextFile(report);
  PutFileInPlace(report.File);
  if (TakeFileError() != 0 || report.File.Failed) ErrorBox("Cannot write report file: " + run.ReportName);
}

int CountOf(const ReportRun& run, CheckStatus status) {
  int count = 0;
  for (const CheckedImage& image : run.Images) count += image.Check.Status == status;
  return count;
}

// A read-only image is not asked for: it is named in the report instead.
bool Writable(const CheckedImage& image) { return image.Repairable && image.Seen.Writable; }

int RepairableCount(const ReportRun& run) {
  int count = 0;
  for (const CheckedImage& image : run.Images) count += Writable(image);
  return count;
}

// Marks each read-only repairable image in the report; true when there is one.
bool MarkReadOnlyImages(ReportRun& run) {
  bool any = false;
  for (CheckedImage& image : run.Images) {
    if (!image.Repairable || image.Seen.Writable) continue;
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
  WriteText(text);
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

std::string Summary(const ReportRun& run) {
  return "Report complete. " + Plural(static_cast<int>(run.Images.size()), "image", "images") + ": " +
         std::to_string(CountOf(run, StatusMatch)) + " match, " + std::to_string(CountOf(run, StatusDiffers)) +
         " differ, " + std::to_string(CountOf(run, StatusUnknown)) + " unknown.";
}

// Writes each repairable image's header, its file checked first to be the one
// the walk read; a failure is named on standard error and the rest go on.
int RepairImages(ReportRun& run) {
  int failed = 0;
  for (CheckedImage& image : run.Images) {
    if (!Writable(image)) continue;
    ShowProgressPanel("Image   ", image.Name, "Writing the database's header...");
    const std::string failure = WriteHeaderInPlace(image.Name, image.Seen, image.OldHeader, image.NewHeader);
    FillProgressBar();
    PaintIfDue();
    image.Outcome = failure.empty() ? "written" : "failed: " + failure;
    if (!failure.empty()) {
      ++failed;
      ReportError(StandardErrorLine("Cannot write image: " + image.Name + " (" + failure + ")"));
    }
  }
  return failed;
}

[[noreturn]] void RunRepair(ReportRun& run) {
  const int repairable = RepairableCount(run);
  if (MarkReadOnlyImages(run) && repairable == 0) WriteReport(run);
  if (repairable == 0) EndReport(run, ExitDone);
  const bool yes = MessageBox("NES 2.0 Database",
                              "Write the database's header into " + Plural(repairable, "image?", "images?"),
                              ButtonsYesNo | EscChoosesSecond);
  if (!yes) {
    ShowResult(run, "Images NOT changed.");
    EndReport(run, ExitDone);
  }
  const int failed = RepairImages(run);
  WriteReport(run);
  MessageBox("NES 2.0 Database",
             "Written: " + std::to_string(repairable - failed) + "\rFailed: " + std::to_string(failed) +
                 "\rUnknown: " + std::to_string(CountOf(run, StatusUnknown)),
             ButtonOk);
  ShowResult(run, failed == 0 ? "Repair complete." : "Repair complete, with failures.");
  EndReport(run, failed == 0 ? ExitDone : ExitFailed, RowBelowProgressPanel);
}

[[noreturn]] void RunReport(bool repair, const std::string& reportName) {
  ReportRun run;
  run.Repair = repair;
  run.ReportName = reportName;
  ShowReportScreen(run);
  LockTargetsOrStop({run.ReportName});
  RefuseWritingOverImageData(run.ReportName);
  Database database;
  LoadDatabaseOrStop(database);
  DirectorySearch search;
  std::string entryName;
  bool found = FindFirstFile(search, entryName);
  if (search.Unreadable) ErrorBox("Cannot read directory: .");
  for (; found; found = FindNextFile(search, entryName)) CheckEntry(run, database, entryName);
  TakeDigests(run, database, Sha1Wait::All);
  WriteReport(run);
  ShowResult(run, Summary(run));
  if (!repair) EndReport(run, ExitDone);
  RunRepair(run);
}

}  // namespace

void RunCheckDirectory(const std::string& reportName) { RunReport(false, reportName); }

void RunRepairDirectory(const std::string& reportName) { RunReport(true, reportName); }

}  // namespace cartola
