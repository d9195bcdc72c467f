// Tool d: one image against the NES 2.0 database. The banner holds the
// view's information table; below it the window "NES 2.0 Database" holds the
// entry's name, one highlighted row per field the header has wrong and the
// checksums, scrolled with the arrows where they do not fit; the offer to
// write the entry's header is a box below the window, over none of them.
#include <algorithm>

#include "image/image_bytes.h"
#include "image/ines_layout.h"
#include "image/paths.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_access.h"
#include "platform/keys.h"
#include "platform/stop.h"
#include "screen/banner.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/database/database_steps.h"
#include "tools/steps/archive_images.h"
#include "tools/steps/info_table.h"
#include "tools/steps/walk_screen.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// The banner: caption, then the table on the row below it (no blank row, so
// that the window below has room), then its frame.
constexpr int CheckBannerHeight = 13;
// The window ends here; the question box takes rows 23 to 25, and the
// outcome is written on row 23 once it is closed.
constexpr int WindowBottom = 22;
constexpr int OutcomeRow = 23;

constexpr uint8_t WindowFrame = 0x1F;     // white on blue
constexpr uint8_t FrameRule = 0xC4;       // CP437 single horizontal line
constexpr uint8_t WindowText = 0x17;      // light grey on blue
constexpr uint8_t WindowName = 0x1E;      // yellow on blue
constexpr uint8_t WindowGood = 0x1A;      // light green on blue
constexpr uint8_t DifferenceText = 0x4F;  // white on red
constexpr uint8_t QuestionText = 0x4F;    // white on red
constexpr uint8_t FocusedButton = 0x70;   // black on light grey
constexpr uint8_t OutcomeGood = 0x0A;     // light green on black
constexpr uint8_t OutcomeNotice = 0x0E;   // yellow on black
constexpr uint8_t OutcomePlain = 0x07;
constexpr uint8_t OutcomeHint = 0x08;  // dark grey on black

// One row of the window's list.
struct ListRow {
  std::string Text;
  uint8_t Attr;
};

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

ListRow SumsRow(const std::string& label, const RomSums& sums) {
  return {Padded(label, 10) + "CRC32 " + CrcHex(sums.Crc) + "  SHA-1 " + Sha1Hex(sums.Sha), WindowText};
}

// The PRG and CHR parts of the ROM as the entry has them, else as the header
// says, within the data there is; then the whole ROM.
void AddSumsRows(const ImageInfo& info, const ImageCheck& check, const std::vector<uint8_t>& rom,
                 std::vector<ListRow>& rows) {
  rows.push_back({Padded("ROM data", 10) + RomKindText(check.Rom.Kind), WindowText});
  const RomSizes declared = RomSizesOf(info);
  int64_t prg = check.Entry ? check.Entry->PrgRomBytes : declared.Prg;
  int64_t chr = check.Entry ? check.Entry->ChrRomBytes : declared.Chr;
  const int64_t size = static_cast<int64_t>(rom.size());
  prg = std::min(std::max<int64_t>(prg, 0), size);
  chr = std::min(std::max<int64_t>(chr, 0), size - prg);
  rows.push_back(SumsRow("PRG ROM", SumsOf(rom.data(), static_cast<size_t>(prg))));
  rows.push_back(SumsRow("CHR ROM", SumsOf(rom.data() + prg, static_cast<size_t>(chr))));
  rows.push_back(SumsRow("ROM", check.Whole));
}

// "field  header value -> database value", the definition's names beside
// the numbers.
void AddDifferenceRows(const ImageCheck& check, std::vector<ListRow>& rows) {
  for (const FieldDifference& difference : check.Differences)
    rows.push_back({Padded(HeaderFieldOf(difference.Field).Label, 14) +
                        HeaderValueText(difference.Field, difference.Header) + " -> " +
                        HeaderValueText(difference.Field, difference.Database),
                    DifferenceText});
  if (!check.Nes2Adds.empty()) rows.push_back({Nes2AddsText(check.Nes2Adds), WindowText});
  if (check.Entry && check.Rom.Trainer) rows.push_back({"Trainer   in the file: a dump's, kept as it is", WindowText});
}

// The name first and the differences next, so that the rows that matter are
// the first ones shown.
std::vector<ListRow> ListRowsOf(const ImageInfo& info, const ImageCheck& check, const std::vector<uint8_t>& rom) {
  std::vector<ListRow> rows;
  if (check.Entry) rows.push_back({"Database  " + check.Entry->Name, WindowName});
  if (check.Status == StatusMatchInesOne) rows.push_back({"The header matches the database (iNES 1.0).", WindowGood});
  AddDifferenceRows(check, rows);
  AddSumsRows(info, check, rom, rows);
  return rows;
}

// The window and the part of its list on the screen.
struct ListWindow {
  std::vector<ListRow> Rows;
  int Top = 0;     // screen row of the frame's top
  int Height = 0;  // rows inside the frame
  int First = 0;   // the list's row at the window's first row
};

int LastFirst(const ListWindow& window) { return std::max(0, static_cast<int>(window.Rows.size()) - window.Height); }

bool ListOverflows(const ListWindow& window) { return LastFirst(window) > 0; }

void DrawListRows(const ListWindow& window) {
  SetTextWindow(3, window.Top + 1, 78, WindowBottom - 1);
  for (int row = 0; row < window.Height; ++row) {
    MoveCursor(1, row + 1);
    const size_t index = static_cast<size_t>(window.First + row);
    const bool shown = index < window.Rows.size();
    SetTextAttribute(shown ? window.Rows[index].Attr : WindowText);
    ClearToEndOfRow();
    if (shown) WriteCharacters(Utf8ToCp437(window.Rows[index].Text).substr(0, 76));
  }
  // Which rows are shown, on the bottom frame (drawn again under it), while
  // some are not.
  if (ListOverflows(window)) {
    SetTextWindow(1, 1, ScreenColumns, ScreenRows);
    MoveCursor(2, WindowBottom);
    SetTextAttribute(WindowFrame);
    WriteRepeated(FrameRule, 78);
    SetTextWindow(3, window.Top + 1, 78, WindowBottom - 1);
    FrameTitle("Up/Down: rows " + std::to_string(window.First + 1) + "-" +
                   std::to_string(window.First + window.Height) + " of " + std::to_string(window.Rows.size()),
               6);
  }
}

ListWindow OpenListWindow(std::vector<ListRow> rows, int bannerBottom) {
  ListWindow window;
  window.Rows = std::move(rows);
  window.Top = bannerBottom + 1;
  window.Height = std::max(1, WindowBottom - window.Top - 1);
  DrawBox({1, window.Top, 80, WindowBottom, ColourWhite, ColourBlue, 1, 0, false});
  FrameTitle("NES 2.0 Database", 2);
  DrawListRows(window);
  return window;
}

// Up, Down, Page Up, Page Down, Home and End move the list; true when the
// key was one of them.
bool ScrollKey(ListWindow& window, uint8_t scan) {
  int first = window.First;
  switch (scan) {
    case ScanUp: --first; break;
    case ScanDown: ++first; break;
    case ScanPageUp: first -= window.Height; break;
    case ScanPageDown: first += window.Height; break;
    case ScanHome: first = 0; break;
    case ScanEnd: first = LastFirst(window); break;
    default: return false;
  }
  window.First = std::clamp(first, 0, LastFirst(window));
  DrawListRows(window);
  return true;
}

// --- The question ----------------------------------------------------------

// The focused button in brackets, so that the plain text shows it too.
void DrawQuestionButtons(bool yesFocused) {
  SetTextWindow(1, 1, ScreenColumns, ScreenRows);
  const struct {
    int Column;
    const char* Label;
    bool Focused;
  } buttons[] = {{55, "Yes", yesFocused}, {65, "No", !yesFocused}};
  for (const auto& button : buttons) {
    MoveCursor(button.Column, OutcomeRow + 1);
    SetTextAttribute(button.Focused ? FocusedButton : QuestionText);
    WriteText(std::string(button.Focused ? "[ " : "  ") + Padded(button.Label, 3) + (button.Focused ? " ]" : "  "));
  }
  MoveCursor(yesFocused ? 57 : 67, OutcomeRow + 1);
}

// The box below the window; the keys scroll the window while it is open.
// Left, Right, Tab and Shift-Tab move the focus, Enter and Space choose, Y
// and N answer, Esc and the end of input are No. True for Yes.
bool AskToWrite(ListWindow& window, const std::string& question) {
  OpenWindow({1, OutcomeRow, 80, ScreenRows, ColourWhite, ColourRed, 1, 0, false});
  FrameTitle("NES 2.0 Database", 2);
  SetTextAttribute(QuestionText);
  MoveCursor(2, 1);
  WriteText(question);
  bool yes = false;
  for (;;) {
    DrawQuestionButtons(yes);
    uint8_t key = ReadKey();
    const bool extended = key == KeyExtended;
    if (extended) key = ReadKey();
    if (extended) {
      if (key == ScanPasted) {
        ReadKey();
      } else if (key == ScanLeft || key == ScanRight || key == ScanShiftTab) {
        yes = key == ScanLeft ? true : key == ScanRight ? false : !yes;
      } else {
        ScrollKey(window, key);
      }
      continue;
    }
    if (key == KeyTab) yes = !yes;
    if (key == 'y' || key == 'Y') yes = true;
    if (key == 'n' || key == 'N') yes = false;
    if (key == KeyEsc || key == 'n' || key == 'N') {
      yes = false;
      break;
    }
    if (key == KeyEnter || key == KeySpace || key == 'y' || key == 'Y') break;
  }
  // The screen the box saved holds the list as it was when it opened.
  CloseWindow();
  DrawListRows(window);
  return yes;
}

// Without a question, a list that does not fit is scrolled until Enter,
// Space or Esc (or the end of input).
void BrowseUntilDone(ListWindow& window) {
  for (;;) {
    uint8_t key = ReadKey();
    if (key != KeyExtended) {
      if (key == KeyEnter || key == KeySpace || key == KeyEsc) return;
      continue;
    }
    key = ReadKey();
    if (key == ScanPasted)
      ReadKey();
    else
      ScrollKey(window, key);
  }
}

// --- The end -----------------------------------------------------------------

[[noreturn]] void EndCheck(const std::string& outcome, uint8_t attr, int exitCode) {
  ResetScreenWindow();
  MoveCursor(1, OutcomeRow);
  SetTextAttribute(attr);
  ClearToEndOfRow();
  WriteCharacters(outcome);
  SetTextAttribute(0x07);
  MoveCursor(1, OutcomeRow + 1);
  StopProgram(exitCode);
}

// The information table inside the banner. The window reaches the frame's
// row, so that the line break after the table's last row scrolls nothing.
void ShowTable(const ImageInfo& info, int bannerHeight) {
  SetTextWindow(3, 2, 78, bannerHeight);
  MoveCursor(1, 2);
  ShowImageInfo(info, 0);
  ShowHeaderDetails(info);
  ResetScreenWindow();
}

// Ends with the outcome once an overflowing list has been looked through;
// while it is, the row says how to end.
[[noreturn]] void EndAfterBrowsing(ListWindow& window, const std::string& outcome, uint8_t attr, int exitCode) {
  if (ListOverflows(window)) {
    ResetScreenWindow();
    MoveCursor(1, OutcomeRow);
    SetTextAttribute(attr);
    WriteCharacters(outcome + (outcome.empty() ? "" : "  "));
    SetTextAttribute(OutcomeHint);
    WriteCharacters("(Up/Down scroll, Enter ends)");
    BrowseUntilDone(window);
  }
  EndCheck(outcome, attr, exitCode);
}

// Asks whether to write `header`, then writes it; `exitCode` unless written.
[[noreturn]] void AskAndWrite(const ImageInfo& info, const ImageCheck& check, ListWindow& window,
                              const std::string& question, const std::array<uint8_t, 16>& header, int exitCode) {
  // No question that only a refusal could follow.
  if (info.InArchive) EndAfterBrowsing(window, "The image is inside an archive: NOT changed.", OutcomePlain, exitCode);
  if (!info.Loaded.Writable) EndAfterBrowsing(window, "The image is read-only: NOT changed.", OutcomePlain, exitCode);
  if (!AskToWrite(window, question)) EndCheck("Image NOT changed.", OutcomePlain, exitCode);
  const std::string failure = WriteRepair(check, info.FileName, info.Loaded, info.LoadedHeader, header);
  if (!failure.empty()) ErrorBox("Cannot write image: " + info.FileName + "\r" + failure);
  EndCheck("The database's header was written into the image.", OutcomeGood, 0);
}

// The header the repair would write; where there is none, the check ends
// saying why.
std::array<uint8_t, 16> RepairHeaderOrEnd(const ImageInfo& info, const ImageCheck& check, ListWindow& window,
                                          int exitCode) {
  std::array<uint8_t, 16> header{};
  bool inesOne = false;
  const std::string refusal = RepairHeaderOf(info, check, HeaderForm::Nes2, header, inesOne);
  if (!refusal.empty()) EndAfterBrowsing(window, "Image NOT changed: " + refusal + ".", OutcomePlain, exitCode);
  return header;
}

[[noreturn]] void OfferRepair(const ImageInfo& info, const ImageCheck& check, ListWindow& window) {
  // A layout that is never repaired: no question, and nothing to say.
  if (!CanRepair(info, check)) EndAfterBrowsing(window, "", OutcomePlain, ExitNotWritten);
  AskAndWrite(info, check, window, "Write the database's header into the image?",
              RepairHeaderOrEnd(info, check, window, ExitNotWritten), ExitNotWritten);
}

// An iNES 1.0 header that matches: its NES 2.0 form is offered, the answer
// no failure.
[[noreturn]] void OfferNes2Form(const ImageInfo& info, const ImageCheck& check, ListWindow& window) {
  if (!CanWriteNes2Form(info, check))
    EndAfterBrowsing(window, "The header matches the database (iNES 1.0).", OutcomeGood, 0);
  AskAndWrite(info, check, window, "Write the header in NES 2.0 form into the image?",
              RepairHeaderOrEnd(info, check, window, 0), 0);
}

// A file of no layout that the database knows whole: the image it becomes
// with the entry's header is shown, then the offer to write that header in
// front of its data. Returns when the database does not know it (or there
// is none), for the file to be refused as no image.
void CheckHeaderless(const ImageInfo& file) {
  Database database;
  if (!FindAndLoadDatabase(PathDir(ProgramPath()), database).empty() || !MayBeHeaderless(file, database)) return;
  ImageCheck check;
  std::vector<uint8_t> rom;
  if (!CheckAgainstDatabase(file, database, check, &rom).empty() || check.Status != StatusHeaderless) return;
  const std::array<uint8_t, 16> header = Nes2HeaderOf(*check.Entry);
  std::vector<uint8_t> image(header.begin(), header.end());
  image.insert(image.end(), rom.begin(), rom.end());
  std::unique_ptr<ImageBytes> bytes = BytesInMemory(file.FileName, std::move(image));
  ImageInfo info;
  if (LoadImageFrom(info, *bytes) != FileOk) return;
  info.Loaded = file.Loaded;
  info.InArchive = file.InArchive;
  const int bannerHeight = CheckBannerHeight + HeaderDetailRowCount(info);
  ShowBanner("Check Image against the NES 2.0 Database", bannerHeight);
  ShowTable(info, bannerHeight);
  std::vector<ListRow> rows = ListRowsOf(info, check, rom);
  rows.insert(rows.begin() + 1, {"The image has no header; above, the database's.", DifferenceText});
  ListWindow window = OpenListWindow(std::move(rows), bannerHeight);
  AskAndWrite(info, check, window, "Write the database's header into the image?",
              RepairHeaderOrEnd(file, check, window, ExitNotWritten), ExitNotWritten);
}

}  // namespace

void RunCheckImage(const std::string& fileName) {
  ImageInfo info;
  info.FileName = OnlyImageOf(fileName);
  const FileError openFailure = LoadImageInfo(info, DefaultImageExtension);
  const bool loaded = openFailure == FileOk;
  if (loaded && info.Format == FormatNone) CheckHeaderless(info);
  const int bannerHeight = CheckBannerHeight + (loaded ? HeaderDetailRowCount(info) : 0);
  ShowBanner("Check Image against the NES 2.0 Database", bannerHeight);
  if (!loaded) ErrorBox(LoadFailureText(openFailure, NameWithProblem(info.FileName)));
  if (info.Format == FormatNone) ErrorBox("Not a Nintendo image file: " + info.FileName);
  Database database;
  LoadDatabaseOrStop(database);
  ImageCheck check;
  std::vector<uint8_t> rom;
  const std::string unread = CheckAgainstDatabase(info, database, check, &rom);
  if (!unread.empty()) ErrorBox(unread);
  if (check.Status == StatusBadEntry)
    ErrorBox("The database's entry (line " + std::to_string(check.Entry->Line) + ") cannot be written as a header:\r" +
             check.EntryFault + ".");

  ShowTable(info, bannerHeight);
  ListWindow window = OpenListWindow(ListRowsOf(info, check, rom), bannerHeight);
  if (check.Status == StatusMatch) EndAfterBrowsing(window, "The header matches the database.", OutcomeGood, 0);
  if (check.Status == StatusMatchInesOne) OfferNes2Form(info, check, window);
  if (check.Status != StatusDiffers) EndAfterBrowsing(window, "Not in the database.", OutcomeNotice, ExitNotInDatabase);
  OfferRepair(info, check, window);
}

}  // namespace cartola
