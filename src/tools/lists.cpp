// Tools l, L, l:s and L:S: a list of every image in the current directory.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/image_info.h"
#include "image/paths.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/file_access.h"
#include "platform/name_lookup.h"
#include "screen/banner.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/list_format.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/transform_steps.h"
#include "tools/steps/walk_screen.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// What the row of an image needs, kept until the widest name is known. The
// names and titles stand in one store, so a long walk holds little per image.
struct ListedImage {
  uint32_t NameAt = 0;   // the entry's name as stored on disk, ended by a NUL byte
  uint32_t TitleAt = 0;  // the title, as far as its column shows it
  uint8_t TitleLength = 0;
  ImageFormat Format = FormatNone;
  uint8_t Mirroring = 0;
  bool Battery = false;
  bool Trainer = false;
  uint16_t Mapper = 0;
  int32_t FileSize = 0;
  int32_t PrgPages = 0;
  int32_t ChrPages = 0;
};

// The facts of a row but its name and title, between an ImageInfo and a
// ListedImage (their fields have the same names), either way.
template <typename From, typename To>
void CopyRowFacts(const From& from, To& to) {
  to.Format = from.Format;
  to.Mirroring = from.Mirroring;
  to.Battery = from.Battery;
  to.Trainer = from.Trainer;
  to.Mapper = from.Mapper;
  to.FileSize = from.FileSize;
  to.PrgPages = from.PrgPages;
  to.ChrPages = from.ChrPages;
}

struct ListRun {
  ListStyle Style;
  std::string ListName;  // argument 2, as typed
  TextFile File;
  std::vector<ListedImage> Images;  // the rows, written once the widest name is known
  std::string Texts;                // their names and titles
  int32_t Count = 0;
  std::vector<std::string> Unreadable;  // files left out because they could not be read
  int ProgressRow = 0;                  // window row of "Processing file... "
  int NameColumn = 0;                   // window column just after it
};

void ShowListScreen(ListRun& run) {
  ShowBanner("Make a Cartola List", 11);
  WriteLine();
  WriteSetting("Lift type           ", run.Style.Kind == ListDetailed ? "Detailed" : "Simple");
  WriteSetting("8bit ASCII          ", run.Style.EightBit ? "On" : "Off");
  WriteSetting("List text file      ", run.ListName);
  WriteLine();
  SetTextColor(ColourWhite);
  WriteText("Processing file... ");
  run.ProgressRow = CursorY();
  run.NameColumn = CursorX();
}

[[noreturn]] void FailListFile(ListRun& run) {
  DiscardAndStop({&run.File.File}, "Cannot write list file: " + run.ListName);
}

// One line of the list file; a failed write ends the run with an error box.
void WriteListLine(ListRun& run, const std::string& line) {
  WriteTextLine(run.File, line);
  if (FileErrorPending()) FailListFile(run);
}

void ListEntry(ListRun& run, const std::string& entryName) {
  ShowEntryName(run.ProgressRow, run.NameColumn, entryName);
  ImageInfo info;
  info.FileName = entryName;
  const FileError failure = LoadImageInfo(info, DefaultImageExtension);
  const bool loaded = failure == FileOk;
  TakeFileError();
  if (!loaded && !NamesNoFile(failure)) NoteUnreadable(run.Unreadable, info.FileName);
  if (!loaded || info.Format == FormatNone) return;
  ++run.Count;
  ListedImage image;
  image.NameAt = static_cast<uint32_t>(run.Texts.size());
  run.Texts.append(entryName.c_str(), entryName.size() + 1);
  const std::string title = info.Title.substr(0, ListTitleLength(run.Style));
  image.TitleAt = static_cast<uint32_t>(run.Texts.size());
  image.TitleLength = static_cast<uint8_t>(title.size());
  run.Texts += title;
  CopyRowFacts(info, image);
  run.Images.push_back(image);
  // The Filename column as wide as the widest listed name, 8.3 names at least.
  run.Style.NameColumns = std::max(run.Style.NameColumns, ListNameColumns(run.Style, entryName));
}

std::string EntryNameOf(const ListRun& run, const ListedImage& image) { return run.Texts.c_str() + image.NameAt; }

// The facts of the image that its row shows.
ImageInfo RowInfo(const ListRun& run, const ListedImage& image) {
  ImageInfo info;
  info.FileName = EntryNameOf(run, image);
  info.Title.assign(run.Texts, image.TitleAt, image.TitleLength);
  CopyRowFacts(image, info);
  return info;
}

void WriteList(ListRun& run) {
  LockTargetsOrStop({run.ListName});
  RefuseWritingOverImageData(run.ListName);
  CreateTextFile(run.File, run.ListName);
  if (FileErrorPending()) FailListFile(run);
  DirectorySearch search;
  std::string entryName;
  bool found = FindFirstFile(search, entryName);
  if (search.Unreadable) DiscardAndStop({&run.File.File}, "Cannot read directory: .");
  // Room for every entry of the directory at once: pages never written are
  // never taken, and growing a large store would copy it, holding the old
  // one beside the new for a moment.
  run.Images.reserve(HeldEntryCount());
  run.Texts.reserve(HeldEntryCount() * 64);
  for (; found; found = FindNextFile(search, entryName)) ListEntry(run, entryName);
  WriteListLine(run, ListRuleLine(run.Style, RuleTop));
  WriteListLine(run, ListHeaderLine(run.Style));
  WriteListLine(run, ListRuleLine(run.Style, RuleHeader));
  for (const ListedImage& image : run.Images)
    WriteListLine(run, ListRow(run.Style, EntryNameOf(run, image), RowInfo(run, image)));
  WriteListLine(run, ListRuleLine(run.Style, RuleBottom));
  WriteListLine(run, "");
  WriteListLine(run, ListCreditLine());
  WriteListLine(run, ListAddressLine());
  CloseTextFile(run.File);
  if (FileErrorPending() || run.File.File.Failed) FailListFile(run);
}

// The list takes its name only when it lists something; with no image the
// file of that name, if any, stays as it was.
void PutListInPlace(ListRun& run) {
  if (run.Count == 0) {
    DiscardFile(run.File.File);
    return;
  }
  PutFileInPlace(run.File.File);
  if (TakeFileError() != 0 || run.File.File.Failed) FailListFile(run);
}

[[noreturn]] void ShowListResult(const ListRun& run) {
  MoveCursor(1, run.ProgressRow);
  ClearToEndOfRow();
  if (run.Count == 0) {
    WriteText("No Nintendo images found!\a");
  } else if (run.Count == 1) {
    WriteText("List complete. Added 1 image to list.");
  } else {
    WriteText("List complete. Added " + std::to_string(run.Count) + " images to list.");
  }
  NameUnreadable(run.Unreadable, "list");
  EndTool(12, run.Unreadable.empty() ? ExitDone : ExitFailed);
}

[[noreturn]] void RunList(ListStyle style, const std::string& listName) {
  ListRun run;
  run.Style = style;
  run.ListName = listName;
  ShowListScreen(run);
  WriteList(run);
  PutListInPlace(run);
  ShowListResult(run);
}

}  // namespace

void RunDetailedList(const std::string& listName, bool sevenBit) { RunList({ListDetailed, !sevenBit}, listName); }

void RunSimpleList(const std::string& listName, bool sevenBit) { RunList({ListSimple, !sevenBit}, listName); }

}  // namespace cartola
