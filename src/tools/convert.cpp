// Tool c: an iNES image becomes an FFE image, or an FFE image an iNES image,
// beside the source under the same base name. The direction follows the
// layout the loader finds.
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/console.h"
#include "platform/file_access.h"
#include "screen/boxes.h"
#include "screen/dialogs.h"
#include "tools/steps/copy_blocks.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/transform_steps.h"
#include "tools/tools.h"

namespace cartola {

namespace {

// Creates the target; both files then stand where their ROM data begins.
void StartCopy(ByteFile& source, int32_t sourceStart, ByteFile& result, const std::string& target,
               int32_t resultStart) {
  CreateFile(result, target);
  SeekFile(source, sourceStart);
  SeekFile(result, resultStart);
}

// Trainer, PRG and CHR ROM behind the iNES header go behind a 512-byte gap
// that the FFE header fills last. A title behind the data is not copied: it
// reaches the FFE file through its header.
[[noreturn]] void ConvertInesToFfe(ImageInfo info, ByteFile& source, const std::string& target) {
  ShowWorkScreen("Convert iCartola to FFE Format", info, "FFE target file     ", target, "Converting...");

  ByteFile result;
  StartCopy(source, InesHeaderSize, result, target, FfeHeaderSize);
  int64_t copied = CopyTrainerAndPrg(source, result, info);
  copied += CopyBytes(source, result, RomSizesOf(info).Chr, ChrPageSize);
  CloseFile(source);
  RefuseFailedReads({&source}, {&result});
  RefuseShortSource(copied, InesRomEnd(info) - InesHeaderSize, info.FileName, {&result});

  FinishTargetOrStop(info, result, FormatFfe);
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
  ShowWorkScreen("Convert FFE Image to iNES Format", info, "iNES target file    ", target, "Converting...");

  ByteFile result;
  StartCopy(source, FfeHeaderSize, result, target, InesHeaderSize);
  CopyToEnd(source, result, TransferBufferSize);
  if (info.HasTitle) WriteBytes(result, info.TitleBlock, TitleBlockSize);
  CloseFile(source);
  RefuseFailedReads({&source}, {&result});

  FinishTargetOrStop(info, result, FormatInes);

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
  ImageInfo info = LoadToolSourceOrStop(fileName, DefaultImageExtension);
  if (info.Format != FormatInes && info.Format != FormatFfe)
    ErrorBox("Not an iNES or FFE image file: " + info.FileName);

  const bool fromInes = info.Format == FormatInes;
  const std::string target = ResolveFileName(CompanionName(info.FileName, fromInes ? ".ffe" : ".nes"));
  LockTargetsOrStop({target});
  ByteFile source;
  OpenFile(source, info.FileName);
  RefuseWritingOverSource(info.FileName, {&source}, {target});

  if (fromInes) ConvertInesToFfe(info, source, target);
  ConvertFfeToInes(info, source, target);
}

}  // namespace cartola
