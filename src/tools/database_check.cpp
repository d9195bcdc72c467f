// Tool d: one image against the NES 2.0 database. The view's information
// table, the checksums and the entry's name, one highlighted row per field
// the header has wrong, and the offer to write the entry's header.
#include <algorithm>

#include "image/ines_layout.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/stop.h"
#include "screen/banner.h"
#include "screen/boxes.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "tools/database_steps.h"
#include "tools/info_table.h"
#include "tools/load_failure.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// As the view's banner, which the table of an NES 2.0 header makes taller.
constexpr int CheckBannerHeight = 15;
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
  WriteRow(Padded("ROM data", 10) + RomKindText(check.Rom.Kind), ColourLightGrey, ColourBlack);
}

void WriteDifferences(const ImageCheck& check) {
  for (const FieldDifference& difference : check.Differences)
    WriteRow(Padded(HeaderFieldOf(difference.Field).Label, 14) + HeaderValueText(difference.Field, difference.Header) +
                 " -> " + HeaderValueText(difference.Field, difference.Database),
             ColourWhite, ColourRed);
  if (!check.Nes2Adds.empty()) WriteRow(Nes2AddsText(check.Nes2Adds), ColourLightGrey, ColourBlack);
  if (check.Entry && check.Rom.Trainer)
    WriteRow("Trainer   in the file: a dump's, kept as it is", ColourLightGrey, ColourBlack);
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

// Asks whether to write `header`, then writes it; `exitCode` unless written.
[[noreturn]] void AskAndWrite(const ImageInfo& info, const std::string& question,
                              const std::array<uint8_t, 16>& header, int exitCode) {
  // No question that only a refusal could follow.
  if (!info.Loaded.Writable) {
    WriteRow("The image is read-only: NOT changed.", ColourLightGrey, ColourBlack);
    EndCheck(exitCode);
  }
  const bool yes = MessageBox("NES 2.0 Database", question, ButtonsYesNo | EscChoosesSecond);
  if (!yes) {
    WriteRow("Image NOT changed.", ColourLightGrey, ColourBlack);
    EndCheck(exitCode);
  }
  const std::string failure = WriteHeaderInPlace(info.FileName, info.Loaded, header);
  if (!failure.empty()) ErrorBox("Cannot write image: " + info.FileName + "\r" + failure);
  WriteRow("The database's header was written into the image.", ColourLightGreen, ColourBlack);
  EndCheck(0);
}

// The header the repair would write, or the row that says why there is none.
bool RepairHeader(const ImageInfo& info, const ImageCheck& check, std::array<uint8_t, 16>& header) {
  bool inesOne = false;
  const std::string refusal = RepairHeaderOf(info, check, HeaderForm::Nes2, header, inesOne);
  if (refusal.empty()) return true;
  WriteRow("Image NOT changed: " + refusal + ".", ColourLightGrey, ColourBlack);
  return false;
}

[[noreturn]] void OfferRepair(const ImageInfo& info, const ImageCheck& check) {
  if (!CanRepair(info, check)) EndCheck(ExitNotWritten);
  std::array<uint8_t, 16> header{};
  if (!RepairHeader(info, check, header)) EndCheck(ExitNotWritten);
  AskAndWrite(info, "Write the database's header into the image?", header, ExitNotWritten);
}

// An iNES 1.0 header that matches: its NES 2.0 form is offered, the answer
// no failure.
[[noreturn]] void OfferNes2Form(const ImageInfo& info, const ImageCheck& check) {
  if (!CanWriteNes2Form(info, check)) EndCheck(0);
  std::array<uint8_t, 16> header{};
  if (!RepairHeader(info, check, header)) EndCheck(0);
  AskAndWrite(info, "Write the header in NES 2.0 form into the image?", header, 0);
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
  if (check.Status == StatusMatchInesOne) {
    WriteRow("The header matches the database (iNES 1.0).", ColourLightGreen, ColourBlack);
    OfferNes2Form(info, check);
  }
  if (check.Status != StatusDiffers) {
    WriteRow("Not in the database.", ColourYellow, ColourBlack);
    EndCheck(ExitNotInDatabase);
  }
  OfferRepair(info, check);
}

}  // namespace cartola
