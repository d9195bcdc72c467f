// Tool c: an iNES image becomes an FFE image, or an FFE image an iNES image,
// beside the source under the same base name. The direction follows the
// layout the loader finds.
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "screen/dialogs.h"
#include "screen/boxes.h"
#include "shell/banner.h"
#include "tools/copy_blocks.h"
#include "tools/info_table.h"
#include "tools/progress_panel.h"
#include "tools/tool_ending.h"
#include "tools/tools.h"
#include "tools/transform_steps.h"

namespace cartola {

namespace {

// Trainer, PRG and CHR ROM behind the iNES header go behind a 512-byte gap
// that the FFE header fills last. A title behind the data is not copied: it
// reaches the FFE file through its header.
[[noreturn]] void ConvertInesToFfe(ImageInfo info, ByteFile& source, const std::string& target) {
  ShowBanner("Convert iCartola to FFE Format", 20);
  ShowImageInfo(info, 0);
  ShowProgressPanel("FFE target file     ", target, "Converting...");

  ByteFile result;
  CreateFile(result, target);
  SeekFile(source, InesHeaderSize);
  SeekFile(result, FfeHeaderSize);
  const RomSizes rom = RomSizesOf(info);
  int64_t copied = 0;
  if (info.Trainer) copied += CopyBlocks(source, result, TrainerSize, 1);
  copied += CopyBytes(source, result, rom.Prg, PrgPageSize);
  copied += CopyBytes(source, result, rom.Chr, ChrPageSize);
  CloseFile(source);
  RefuseFailedReads({&source}, {&result});
  RefuseShortSource(copied, InesRomEnd(info) - InesHeaderSize, info.FileName, {&result});

  WriteTargetHeader(info, result, FormatFfe);
  PutTargetsInPlace({&result});
  FillProgressBar();
  WarnOfLostNes2Fields(info, "FFE layout");
  EndTool(RowBelowProgressPanel);
}

std::string EditQuestion(const std::string& target) {
  return "The converted iNES image needs to be edited before it will work\r"
         "with an emulator. To edit, use `Cartola e " +
         target +
         "' in DOS.\r"
         "\r"
         "Do you wish to edit it now?";
}

// Everything behind the FFE header is copied as it stands, then the title
// block; the iNES header, written last, says what the loader derived.
[[noreturn]] void ConvertFfeToInes(ImageInfo info, ByteFile& source, const std::string& target) {
  ShowBanner("Convert FFE Image to iNES Format", 20);
  ShowImageInfo(info, 0);
  ShowProgressPanel("iNES target file    ", target, "Converting...");

  ByteFile result;
  CreateFile(result, target);
  SeekFile(result, InesHeaderSize);
  SeekFile(source, FfeHeaderSize);
  CopyToEnd(source, result, TransferBufferSize);
  if (info.HasTitle) WriteBytes(result, info.TitleBlock, TitleBlockSize);
  CloseFile(source);
  RefuseFailedReads({&source}, {&result});

  WriteTargetHeader(info, result, FormatInes);
  PutTargetsInPlace({&result});
  FillProgressBar();

  // Esc counts as " Yes".
  if (MessageBox("Warning!", EditQuestion(target), ButtonsYesNo | FocusFirstButton)) {
    ResetScreenWindow();
    SetTextAttribute(0x07);
    RunEdit(target);
  }
  EndTool(RowBelowProgressPanel);
}

}  // namespace

void RunConvert(const std::string& fileName) {
  ImageInfo info = LoadToolSource(fileName);
  if (info.Format != FormatInes && info.Format != FormatFfe)
    ErrorBox("Not an iNES or FFE image file: " + info.FileName);

  const bool fromInes = info.Format == FormatInes;
  const std::string target = ResolveFileName(CompanionName(info.FileName, fromInes ? ".ffe" : ".nes"));
  ByteFile source;
  OpenFile(source, info.FileName);
  RefuseWritingOverSource(info.FileName, {&source}, {target});

  if (fromInes) ConvertInesToFfe(info, source, target);
  ConvertFfeToInes(info, source, target);
}

}  // namespace cartola
