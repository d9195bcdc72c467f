// Tool d: one image against the NES 2.0 database. The view's information
// table, the checksums and the entry's name, one highlighted row per field
// the header has wrong, and the offer to write the entry's header.
#include <algorithm>

#include "image/ines_layout.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/stop.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "shell/banner.h"
#include "tools/database_steps.h"
#include "tools/info_table.h"
#include "tools/load_failure.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// As the view's banner, which the table of an NES 2.0 header makes taller.
constexpr int CheckBannerHeight = 15;
constexpr int ExitDiffers = 3;
constexpr int ExitNotInDatabase = 4;
constexpr size_t RowWidth = 79;

void WriteRow(const std::string& text, int foreground, int background) {
  SetTextBackground(background);
  SetTextColor(foreground);
  ClearToEndOfRow();
  WriteCharacters(Utf8ToCp437(text).substr(0, RowWidth));
  WriteLine();
  SetTextBackground(ColourBlack);
  SetTextColor(ColourLightGrey);
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void WriteSums(const std::string& label, const RomSums& sums) {
  WriteRow(Padded(label, 10) + "CRC32 " + CrcHex(sums.Crc) + "  SHA-1 " + Sha1Hex(sums.Sha), ColourLightGrey,
           ColourBlack);
}

// The PRG and CHR parts of the ROM as the entry has them, else as the header
// says, within the data there is.
void WritePartSums(const ImageInfo& info, const ImageCheck& check, const std::vector<uint8_t>& rom) {
  const RomSizes declared = RomSizesOf(info);
  int64_t prg = check.Entry ? check.Entry->PrgRomBytes : declared.Prg;
  int64_t chr = check.Entry ? check.Entry->ChrRomBytes : declared.Chr;
  const int64_t size = static_cast<int64_t>(rom.size());
  prg = std::min(std::max<int64_t>(prg, 0), size);
  chr = std::min(std::max<int64_t>(chr, 0), size - prg);
  WriteSums("PRG ROM", SumsOf(rom.data(), static_cast<size_t>(prg)));
  WriteSums("CHR ROM", SumsOf(rom.data() + prg, static_cast<size_t>(chr)));
  WriteSums("ROM", check.Whole);
}

void WriteDifferences(const ImageCheck& check) {
  for (const FieldDifference& difference : check.Differences)
    WriteRow(Padded(FieldName(difference.Field), 14) + FieldValueText(difference.Field, difference.Header) + " -> " +
                 FieldValueText(difference.Field, difference.Database),
             ColourWhite, ColourRed);
}

// The rows below the banner are written in the whole screen's window; the
// cursor stays on the row after the last.
[[noreturn]] void EndCheck(int exitCode) {
  const int row = CursorY();
  ResetScreenWindow();
  SetTextAttribute(0x07);
  MoveCursor(1, row);
  StopProgram(exitCode);
}

[[noreturn]] void OfferRepair(const ImageInfo& info, const ImageCheck& check) {
  if (!CanRepair(info, check)) EndCheck(ExitDiffers);
  // No question that only a refusal could follow.
  if (!info.Loaded.Writable) {
    WriteRow("The image is read-only: NOT changed.", ColourLightGrey, ColourBlack);
    EndCheck(ExitDiffers);
  }
  const bool yes = MessageBox("NES 2.0 Database", "Write the database's header into the image?",
                              ButtonsYesNo | EscChoosesSecond);
  if (!yes) {
    WriteRow("Image NOT changed.", ColourLightGrey, ColourBlack);
    EndCheck(ExitDiffers);
  }
  const std::string failure = WriteHeaderInPlace(info.FileName, info.Loaded, info.LoadedHeader, Nes2HeaderOf(*check.Entry));
  if (!failure.empty()) ErrorBox("Cannot write image: " + info.FileName + "\r" + failure);
  WriteRow("The database's header was written into the image.", ColourLightGreen, ColourBlack);
  EndCheck(0);
}

}  // namespace

void RunCheckImage(const std::string& fileName) {
  ImageInfo info;
  info.FileName = fileName;
  FileError openFailure = FileOk;
  const bool loaded = LoadImageInfo(info, DefaultImageExtension, &openFailure);
  const int bannerHeight = CheckBannerHeight + (loaded ? HeaderDetailRowCount(info) : 0);
  ShowBanner("Check Image against the NES 2.0 Database", bannerHeight);
  if (!loaded) ErrorBox(LoadFailureText(openFailure, info.FileName));
  if (info.Format == FormatNone) ErrorBox("Not a Nintendo image file: " + info.FileName);
  Database database;
  LoadDatabaseOrStop(database);
  ImageCheck check;
  std::vector<uint8_t> rom;
  if (!CheckAgainstDatabase(info, database, check, &rom)) ErrorBox("Cannot read file: " + info.FileName);

  ShowImageInfo(info, 0);
  ShowHeaderDetails(info);
  ResetScreenWindow();
  MoveCursor(1, bannerHeight + 1);
  SetTextAttribute(0x07);
  WritePartSums(info, check, rom);
  if (check.Entry) WriteRow("Database  " + check.Entry->Name, ColourYellow, ColourBlack);
  WriteDifferences(check);
  if (check.Status == StatusMatch) {
    WriteRow("The header matches the database.", ColourLightGreen, ColourBlack);
    EndCheck(0);
  }
  if (check.Status != StatusDiffers) {
    WriteRow("Not in the database.", ColourYellow, ColourBlack);
    EndCheck(ExitNotInDatabase);
  }
  OfferRepair(info, check);
}

}  // namespace cartola
