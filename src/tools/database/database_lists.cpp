// Tools d:l, d:f and d:f1: every image of the current directory against the
// NES 2.0 database, in a report; d:f then writes the database's header into
// each image that differs, once asked, and then, asked again, the NES 2.0
// form into the iNES 1.0 images that match; d:f1 writes the iNES 1.0 form
// wherever the entry can be said in it.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/database_loading.h"
#include "database/hash_pool.h"
#include "image/archive_reader.h"
#include "image/file_services.h"
#include "image/image_bytes.h"
#include "image/paths.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_access.h"
#include "platform/line_end.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "platform/utf8.h"
#include "screen/banner.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/database/database_steps.h"
#include "tools/database/images_ahead.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/transform_steps.h"
#include "tools/steps/walk_screen.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// One image as the walk found it, for its report line and its repair.
struct CheckedImage {
  std::string Name;  // relative to the folder walked
  std::string Path;  // to open
  ImageCheck Check;
  bool Repairable = false;   // differs: the repair writes NewHeader
  bool Upgradable = false;   // matches as iNES 1.0: NewHeader is its NES 2.0 form
  bool InesOneForm = false;  // NewHeader is in iNES 1.0 form
  uint8_t OldHeader[16] = {};
  std::array<uint8_t, 16> NewHeader{};
  FileStatus Seen;
  std::string Outcome;    // "refused: why", "in archive: not written"; after a repair "written" or "failed: why"
  bool NoLayout = false;  // a file of no layout: listed only as a headerless image
};

bool Listed(const CheckedImage& image) { return !image.NoLayout || image.Check.Status == StatusHeaderless; }

// One image of the report, in the walk's order, from when the walk takes it.
// Once it is checked its line is made and the rest let go, but for an image
// the repair may write, which is kept whole: its line may yet change.
struct ReportRow {
  std::string Line;
  std::unique_ptr<CheckedImage> Kept;
  CheckStatus Status = StatusUnknown;
  bool Listed = false;  // false also while under way, and for one left out unread
};

struct ReportRun {
  bool Repair = false;
  bool InesOneForm = false;  // d:f1
  std::string ReportName;    // as typed
  std::string Folder;        // the folder walked, as typed ("" the current one)
  std::vector<ReportRow> Rows;
  std::vector<std::string> Unreadable;  // files left out because they could not be read
  int ProgressRow = 0;
  int NameColumn = 0;
  TextWindow Window;  // the banner's, which the repair's panel replaces for a while
  // Images whose ROM candidates the hashing pool reads (or, for an archive
  // member, is handed) and sums while the walk goes on, in the walk's order.
  struct Waiting {
    size_t Row = 0;
    std::string Name;  // as shown
    ImageInfo Info;
    std::vector<RomCandidate> Candidates;
    // An archive member's candidates: the bytes the pool sums, each
    // candidate one range of them.
    std::shared_ptr<const std::vector<uint8_t>> Bytes;
    std::vector<HashRange> Ranges;
    size_t Job = 0;
  };
  std::deque<Waiting> Waits;
  size_t HeldBytes = 0;  // what the waiting archive members hold
  DatabaseLoad Load;     // on a thread of its own while the first images are read
  bool DatabaseReady = false;
  HashPool Hasher;  // last: stopped before the bytes its jobs read go
};

// Images under way: enough to keep every thread of the pool busy while the
// walk loads the next; many more while the database loads (an image waiting
// for it holds its sums alone). Archive members' bytes are held within a
// budget.
constexpr size_t HeldBudget = 16 << 20;
size_t MostWaiting(const ReportRun& run) {
  return run.DatabaseReady ? 4 * run.Hasher.Wanted + 4 : std::max<size_t>(2048, 4 * run.Hasher.Wanted + 4);
}

// The database, once loaded; an error box (exit 1) when it cannot be, once
// the pool has finished the jobs it holds.
const Database& ReadyDatabase(ReportRun& run) {
  if (!run.DatabaseReady) {
    FinishDatabaseLoad(run.Load);
    if (!run.Load.Problem.empty()) {
      for (const ReportRun::Waiting& waiting : run.Waits) HashPoolTake(run.Hasher, waiting.Job);
      ErrorBox(run.Load.Problem);
    }
    run.DatabaseReady = true;
  }
  return run.Load.Loaded;
}

void ShowReportScreen(ReportRun& run) {
  ShowBanner(run.Repair ? "Repair Images from the NES 2.0 Database" : "Check Images against the NES 2.0 Database", 11);
  WriteLine();
  WriteSetting("Images              ", run.Folder.empty() ? "every image in this directory and below"
                                                          : "every image in " + run.Folder + " and below");
  WriteSetting("Repair              ", !run.Repair       ? "Off"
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

// The image checked here and now, its candidates read in turn; false when a
// ROM cannot be read.
bool CheckNow(ReportRun& run, CheckedImage& image, const ImageInfo& info) {
  if (!CheckAgainstDatabase(info, ReadyDatabase(run), image.Check).empty()) return false;
  CompleteImage(run, image, info);
  return true;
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

// An image as the walk takes it, before it is checked.
CheckedImage ImageToCheck(const std::string& name, const ImageInfo& info) {
  CheckedImage image;
  image.NoLayout = info.Format == FormatNone;
  image.Name = name;
  image.Path = info.FileName;
  return image;
}

// The row of a checked image: its line, or the image kept whole for the
// repair.
void FileRow(const ReportRun& run, ReportRow& row, CheckedImage image) {
  row.Status = image.Check.Status;
  row.Listed = Listed(image);
  if (run.Repair && (image.Repairable || image.Upgradable))
    row.Kept = std::make_unique<CheckedImage>(std::move(image));
  else if (row.Listed)
    row.Line = ReportLine(run, image);
}

// The first candidate the database knows by its sums, else the one shown,
// as CheckAgainstDatabase chooses.
void ChooseCandidate(const Database& database, const ReportRun::Waiting& waiting, const HashDone& done,
                     ImageCheck& check) {
  const std::vector<RomCandidate>& candidates = waiting.Candidates;
  std::vector<RomSums> sums(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i)
    sums[i] = RomSums{done.Sums[i].Crc, done.Sums[i].Sha, RomLength(candidates[i].Pieces)};
  const size_t chosen = ChosenCandidate(database, candidates, sums);
  check = ImageCheck{};
  check.Whole = sums[chosen];
  check.Rom = candidates[chosen];
  ClassifyCheck(waiting.Info, database, check);
}

// Completes the first image under way from what the pool made of it. Where
// the pool could not read it, it is checked here as one image alone is; an
// image whose ROM cannot be read is left out, named as unreadable.
void FinishFirst(ReportRun& run, const HashDone& done) {
  const Database& database = ReadyDatabase(run);
  ReportRun::Waiting& waiting = run.Waits.front();
  CheckedImage image = ImageToCheck(waiting.Name, waiting.Info);
  if (done.Read) {
    ChooseCandidate(database, waiting, done, image.Check);
    CompleteImage(run, image, waiting.Info);
    FileRow(run, run.Rows[waiting.Row], std::move(image));
  } else if (CheckNow(run, image, waiting.Info)) {
    FileRow(run, run.Rows[waiting.Row], std::move(image));
  } else {
    NoteUnreadable(run.Unreadable, image.Name);
  }
  run.HeldBytes -= waiting.Bytes ? waiting.Bytes->size() : 0;
  run.Waits.pop_front();
}

// Completes the first image under way, once the pool is done with it (the
// database first: where it cannot be loaded, its error box ends the run).
void CompleteFirst(ReportRun& run) {
  ReadyDatabase(run);
  FinishFirst(run, HashPoolTake(run.Hasher, run.Waits.front().Job));
}

// Completes the images at the front that are done, then waits for more
// while too many are under way.
void CompleteDone(ReportRun& run) {
  HashDone done;
  while (!run.Waits.empty() && DatabaseLoadFinished(run.Load)) {
    ReadyDatabase(run);
    if (!HashPoolTryTake(run.Hasher, run.Waits.front().Job, done)) break;
    FinishFirst(run, done);
  }
  while (!run.Waits.empty() && (run.Waits.size() >= MostWaiting(run) || run.HeldBytes > HeldBudget)) CompleteFirst(run);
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

// The bytes of the member just loaded, where each candidate is one stretch
// of it, and each candidate's range in them; null where they are otherwise.
std::shared_ptr<const std::vector<uint8_t>> HeldStretches(const std::vector<RomCandidate>& candidates,
                                                          std::vector<HashRange>& ranges) {
  for (const RomCandidate& candidate : candidates)
    if (candidate.Pieces.size() != 1 || candidate.Pieces[0].FileName != candidates[0].Pieces[0].FileName)
      return nullptr;
  std::shared_ptr<const std::vector<uint8_t>> held = LastUnpackedBytes(candidates[0].Pieces[0].FileName);
  if (!held) return nullptr;
  const int64_t size = static_cast<int64_t>(held->size());
  ranges.clear();
  for (const RomCandidate& candidate : candidates) {
    const RomPiece& piece = candidate.Pieces[0];
    if (piece.Offset < 0 || piece.Length < 0 || piece.Offset > size || piece.Length > size - piece.Offset)
      return nullptr;
    ranges.push_back({static_cast<size_t>(piece.Offset), static_cast<size_t>(piece.Length)});
  }
  return held;
}

// An archive member's candidates for the pool, through the image-bytes seam
// on this thread (the loader has unpacked the member once): where each is
// one stretch of the member, its bytes as they are held; else the pieces
// copied one after another.
bool MemberBytes(const std::vector<RomCandidate>& candidates, ReportRun::Waiting& waiting) {
  waiting.Bytes = HeldStretches(candidates, waiting.Ranges);
  if (waiting.Bytes) return true;
  auto copied = std::make_shared<std::vector<uint8_t>>();
  for (const RomCandidate& candidate : candidates)
    for (const RomPiece& piece : candidate.Pieces)
      if (piece.Length > 0 && !AppendImageBytes(piece.FileName, piece.Offset, piece.Length, *copied)) return false;
  waiting.Bytes = std::move(copied);
  waiting.Ranges = CandidateRanges(candidates);
  return true;
}

// Takes an image's load (made ahead, or here for a name the loaders leave
// to this thread) and puts it under way: its ROM candidates read whole and
// summed by the pool, handed to it by the loader or here; an image with a
// ROM larger than WholeReadLimit, or none, is checked here and now, read in
// parts.
void CheckEntry(ReportRun& run, const WalkedName& entry, LoadedName& load) {
  // Names are shown once the database is loaded: one that cannot be is
  // told on the screen as it was before the walk began.
  if (run.DatabaseReady) ShowEntryName(run.ProgressRow, run.NameColumn, entry.Shown);
  if (!load.Ahead) LoadName(entry, load);
  const bool loaded = load.Failure == FileOk;
  if (!loaded && !NamesNoFile(load.Failure)) NoteUnreadableInOrder(run, load.UnreadableName);
  ImageInfo& info = load.Info;
  if (!loaded || (info.Format == FormatNone && !MayBeHeaderless(info, ReadyDatabase(run)))) return;
  if (!load.Hashing && !PoolReadsWhole(load.Candidates)) {
    CheckedImage image = ImageToCheck(entry.Shown, info);
    if (!CheckNow(run, image, info)) return NoteUnreadableInOrder(run, entry.Shown);
    run.Rows.emplace_back();
    FileRow(run, run.Rows.back(), std::move(image));
    return;
  }
  const bool member = info.InArchive;
  ReportRun::Waiting waiting;
  if (member && !MemberBytes(load.Candidates, waiting))
    return NoteUnreadableInOrder(run, entry.Shown);
  run.Rows.emplace_back();
  waiting.Row = run.Rows.size() - 1;
  waiting.Name = entry.Shown;
  waiting.Info = std::move(info);
  waiting.Candidates = std::move(load.Candidates);
  run.HeldBytes += waiting.Bytes ? waiting.Bytes->size() : 0;
  run.Waits.push_back(std::move(waiting));
  ReportRun::Waiting& added = run.Waits.back();
  // A member's bytes are the pool's as they are; a file's the pool reads.
  added.Job = load.Hashing ? load.Job
              : member     ? HashPoolAdd(run.Hasher, added.Bytes->data(), std::move(added.Ranges))
                           : HashPoolReadAll(run.Hasher, {ReadOf(added.Candidates)});
  CompleteDone(run);
}

void WriteReport(const ReportRun& run) {
  TextFile report;
  CreateTextFile(report, run.ReportName);
  if (FileErrorPending()) DiscardAndStop({&report.File}, "Cannot write report file: " + run.ReportName);
  // Lines end as the system's text files do, for the system's text tools.
  for (const ReportRow& row : run.Rows)
    if (row.Listed) WriteTextFile(report, (row.Kept ? ReportLine(run, *row.Kept) : row.Line) + SystemLineEnd());
  CloseTextFile(report);
  PutFileInPlace(report.File);
  if (TakeFileError() != 0 || report.File.Failed) ErrorBox("Cannot write report file: " + run.ReportName);
}

int CountOf(const ReportRun& run, CheckStatus status) {
  int count = 0;
  for (const ReportRow& row : run.Rows) count += row.Listed && row.Status == status;
  return count;
}

// A read-only image is not asked for: it is named in the report instead.
bool Writable(const CheckedImage& image) { return image.Repairable && image.Seen.Writable; }

int RepairableCount(const ReportRun& run) {
  int count = 0;
  for (const ReportRow& row : run.Rows) count += row.Kept && Writable(*row.Kept);
  return count;
}

int UpgradableCount(const ReportRun& run) {
  int count = 0;
  for (const ReportRow& row : run.Rows) count += row.Kept && row.Kept->Upgradable && row.Kept->Seen.Writable;
  return count;
}

// Marks each read-only image a repair would write in the report; true when
// there is one.
bool MarkReadOnlyImages(ReportRun& run) {
  bool any = false;
  for (ReportRow& row : run.Rows) {
    if (!row.Kept || row.Kept->Seen.Writable) continue;
    CheckedImage& image = *row.Kept;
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
  for (const ReportRow& row : run.Rows) listed += row.Listed;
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
  for (ReportRow& row : run.Rows) {
    if (!row.Kept || !chosen(*row.Kept) || !row.Kept->Seen.Writable) continue;
    CheckedImage& image = *row.Kept;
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
  StartDatabaseLoad(run.Load, PathDir(ProgramPath()));
  if (DatabaseLoadFinished(run.Load)) ReadyDatabase(run);  // not found: told before the walk
  std::vector<WalkedName> names;
  if (!NamesBelow(folder, names, run.Unreadable)) {
    ReadyDatabase(run);  // its error, if any, is told first
    ErrorBox("Cannot read directory: " + (folder.empty() ? "." : folder));
  }
  ImagesAhead ahead(names, run.Hasher);  // stopped before the names and the pool go
  {
    const ArchiveKeptOpen keptOpen;  // an archive's members come in its order
    for (size_t i = 0; i < names.size(); ++i) CheckEntry(run, names[i], TakeLoad(ahead, i));
    CompleteAll(run);
  }
  ReadyDatabase(run);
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
