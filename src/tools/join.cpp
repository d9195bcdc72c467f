// Tool j: a Pasofami set becomes one iNES image beside it: a 16-byte gap for
// the header, written last, then trainer and PRG from the .prg file, CHR from
// the .chr file and the title block the loader read from the .nam file.
#include "image/file_services.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "image/paths.h"
#include "platform/file_access.h"
#include "screen/dialogs.h"
#include "tools/steps/copy_blocks.h"
#include "tools/steps/tool_screen.h"
#include "tools/steps/transform_steps.h"
#include "tools/tools.h"

namespace cartola {

namespace {

const char* const JoinWarning =
    "You may need to edit the iNES image's header or use a pre-made\r"
    "header for it to work correctly with an emulator.\r"
    "\r"
    "See the `Cartola' documentation for more information.";

}  // namespace

void RunJoin(const std::string& fileName) {
  ImageInfo info = LoadToolSourceOrStop(fileName, ".prm");
  if (info.Format != FormatPasofami) ErrorBox("Not a Pasofami image file: " + info.FileName);

  const std::string target = ResolveFileName(CompanionName(info.FileName, ".nes"));
  LockTargetsOrStop({target});
  ByteFile prg;
  ByteFile chr;
  OpenFile(prg, CompanionName(info.FileName, ".prg"));
  if (info.ChrPages != 0) OpenFile(chr, CompanionName(info.FileName, ".chr"));
  RefuseWritingOverSource(info.FileName, {&prg, &chr}, {target});

  ShowWorkScreen("Join Pasofami Image to iNES Format", info, "iNES target file    ", target, "Joining...");

  ByteFile result;
  CreateFile(result, target);
  SeekFile(result, InesHeaderSize);
  const RomSizes rom = RomSizesOf(info);
  const int64_t fromPrg = CopyTrainerAndPrg(prg, result, info);
  CloseFile(prg);
  int64_t fromChr = 0;
  if (info.ChrPages > 0) {
    fromChr = CopyBytes(chr, result, rom.Chr, ChrPageSize);
    CloseFile(chr);
  }
  if (info.HasTitle) WriteBytes(result, info.TitleBlock, TitleBlockSize);
  RefuseFailedReads({&prg, &chr}, {&result});
  RefuseShortSource(fromPrg, (info.Trainer ? TrainerSize : 0) + rom.Prg, prg.Name, {&result});
  RefuseShortSource(fromChr, rom.Chr, chr.Name, {&result});

  FinishTargetOrStop(info, result, FormatInes);
  MessageBox("Warning!", JoinWarning, ButtonOk);
  EndTool(RowBelowProgressPanel);
}

}  // namespace cartola
