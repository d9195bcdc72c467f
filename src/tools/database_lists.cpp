// Tools d:l and d:f: every image of the current directory against the NES
// 2.0 database, in a report; d:f then writes the database's header into each
// image that differs, once asked.
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "image/file_services.h"
#include "image/database_loading.h"
#include "image/hash_pool.h"
#include "image/paths.h"
#include "platform/console.h"
#include "platform/file_access.h"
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
  bool Unread = false;  // its ROM could not be read: left out of the report
};

struct ReportRun {
  bool Repair = false;
  std::string ReportName;  // as typed
  std::vector<CheckedImage> Images;
  std::vector<std::string> Unreadable;  // files left out because they could not be read
  int ProgressRow = 0;
  int NameColumn = 0;
  TextWindow Window;  // the banner's, which the repair's panel replaces for a while
  // Images whose ROM the hashing pool reads and sums while the walk goes
  // on, in the walk's order.
  struct Waiting {
    size_t Index = 0;  // in Images
    ImageInfo Info;
    size_t Job = 0;
  };
  std::deque<Waiting> Waits;
  DatabaseLoad Load;  // on a thread of its own while the first images are read
  bool DatabaseReady = false;
  HashPool Hasher;
};

// Images under way: enough to keep every thread of the pool busy while the
// walk loads the next; many more while the database loads (an image waiting
// for it holds its sums alone).
size_t MostWaiting(const ReportRun& run) {
  return run.DatabaseReady ? 4 * run.Hasher.Wanted + 4 : std::max<size_t>(2048, 4 * run.Hasher.Wanted + 4);
}

// The database, once loaded; an error box (exit 1) when it cannot be.
const Database& ReadyDatabase(ReportRun& run) {
  if (!run.DatabaseReady) {
    FinishDatabaseLoad(run.Load);
    if (!run.Load.Problem.empty()) ErrorBox(run.Load.Problem);
    run.DatabaseReady = true;
  }
  return run.Load.Loaded;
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

// Completes the first image under way, once the pool is done with it; an
// image whose ROM could not be read is left out, named as unreadable.
void CompleteFirst(ReportRun& run) {
  const Database& database = ReadyDatabase(run);
  ReportRun::Waiting& waiting = run.Waits.front();
  const HashDone done = HashPoolTake(run.Hasher, waiting.Job);
  CheckedImage& image = run.Images[waiting.Index];
  if (!done.Read) {
    NoteUnreadable(run.Unreadable, waiting.Info.FileName);
    image.Unread = true;
  } else {
    const RangeSums& sums = done.Sums.front();
    image.Check.Whole = RomSums{sums.Crc, sums.Sha, image.Check.Whole.Bytes};
    ClassifyCheck(waiting.Info, database, image.Check);
    CompleteImage(image, waiting.Info);
  }
  run.Waits.pop_front();
}

// Completes the images at the front that are done, then waits for more
// while too many are under way.
void CompleteDone(ReportRun& run) {
  while (!run.Waits.empty() && DatabaseLoadFinished(run.Load) && HashPoolIsDone(run.Hasher, run.Waits.front().Job))
    CompleteFirst(run);
  while (run.Waits.size() >= MostWaiting(run)) CompleteFirst(run);
}

void CompleteAll(ReportRun& run) {
  while (!run.Waits.empty()) CompleteFirst(run);
}

// The images before it completed first, so that the files left out are
// named in the walk's order.
void NoteUnreadableInOrder(ReportRun& run, const std::string& name) {
  CompleteAll(run);
  NoteUnreadable(run.Unreadable, name);
}

// Hands an image's ROM to the pool to be read whole and summed; a ROM
// larger than WholeReadLimit is checked here and now, read in parts.
void CheckEntry(ReportRun& run, const std::string& entryName) {
  // Names are shown once the database is loaded: one that cannot be is
  // told on the screen as it was before the walk began.
  if (run.DatabaseReady) ShowEntryName(run.ProgressRow, run.NameColumn, entryName);
  ImageInfo info;
  info.FileName = entryName;
  FileError failure = FileOk;
  const bool loaded = LoadImageInfo(info, DefaultImageExtension, &failure);
  TakeFileError();
  if (!loaded && !NamesNoFile(failure)) NoteUnreadableInOrder(run, info.FileName);
  if (!loaded || info.Format == FormatNone) return;
  CheckedImage image;
  image.Name = entryName;
  std::vector<HashPiece> pieces;
  for (const RomPiece& piece : RomPiecesOf(info)) pieces.push_back({piece.FileName, piece.Offset, piece.Length});
  int64_t length = 0;
  for (const HashPiece& piece : pieces) length += std::max<int64_t>(piece.Length, 0);
  if (length > WholeReadLimit) {
    if (!CheckAgainstDatabase(info, ReadyDatabase(run), image.Check)) {
      NoteUnreadableInOrder(run, info.FileName);
      return;
    }
    CompleteImage(image, info);
    run.Images.push_back(image);
    return;
  }
  image.Check.Whole.Bytes = length;
  run.Images.push_back(image);
  ReportRun::Waiting waiting;
  waiting.Index = run.Images.size() - 1;
  waiting.Info = info;
  waiting.Job = HashPoolRead(run.Hasher, std::move(pieces), {HashRange{0, static_cast<size_t>(length)}});
  run.Waits.push_back(std::move(waiting));
  CompleteDone(run);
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

int RepairableCount(const ReportRun& run) {
  int count = 0;
  for (const CheckedImage& image : run.Images) count += image.Repairable;
  return count;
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
    if (!image.Repairable) continue;
    ShowProgressPanel("Image   ", image.Name, "Writing the database's header...");
    const std::string failure = WriteHeaderInPlace(image.Name, image.Seen, image.NewHeader);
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
  RefuseWritingOverImageData(run.ReportName);
  StartDatabaseLoad(run.Load, PathDir(ProgramPath()));
  DirectorySearch search;
  std::string entryName;
  bool found = FindFirstFile(search, entryName);
  if (search.Unreadable) {
    ReadyDatabase(run);  // its error, if any, is told first
    ErrorBox("Cannot read directory: .");
  }
  for (; found; found = FindNextFile(search, entryName)) CheckEntry(run, entryName);
  CompleteAll(run);
  ReadyDatabase(run);
  run.Images.erase(std::remove_if(run.Images.begin(), run.Images.end(), [](const CheckedImage& image) { return image.Unread; }),
                   run.Images.end());
  WriteReport(run);
  ShowResult(run, Summary(run));
  if (!repair) EndReport(run, ExitDone);
  RunRepair(run);
}

}  // namespace

void RunCheckDirectory(const std::string& reportName) { RunReport(false, reportName); }

void RunRepairDirectory(const std::string& reportName) { RunReport(true, reportName); }

}  // namespace cartola
