// Tool s: an iNES or FFE image is cut into a Pasofami set beside it: .prg
// (trainer and PRG ROM), .chr (CHR ROM), .nam (title block) and the .prm
// parameter file, written last. The whole set is written: a .chr or .nam
// the new set lacks goes, and every name changes together or none does.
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

struct SetNames {
  std::string Prm, Prg, Chr, Nam;
};

SetNames NamesOfSet(const std::string& fileName) {
  return {ResolveFileName(CompanionName(fileName, ".prm")), ResolveFileName(CompanionName(fileName, ".prg")),
          ResolveFileName(CompanionName(fileName, ".chr")), ResolveFileName(CompanionName(fileName, ".nam"))};
}

// A .chr file is made whenever there are PRG or CHR pages, so that the CHR
// pages of an image without PRG pages are not dropped.
bool MakesChrFile(const ImageInfo& info) { return info.PrgPages != 0 || info.ChrPages != 0; }

// The companions of those names the new set lacks: an old one left there
// would become part of the new set (an old title, old CHR data).
std::vector<std::string> FilesRemoved(const ImageInfo& info, const SetNames& names) {
  std::vector<std::string> removed;
  if (!MakesChrFile(info)) removed.push_back(names.Chr);
  if (!info.HasTitle) removed.push_back(names.Nam);
  return removed;
}

// Before anything is made: a name to remove that holds what no run may
// remove (a directory, a read-only file) stops the run.
void RefuseUnremovable(const std::vector<std::string>& removed) {
  for (const std::string& name : removed)
    if (CheckReplaceable(name) != FileOk) ErrorBox("Cannot write target file: " + name);
}

const char* const SplitWarning =
    "You may need to edit the image's PRM file (use a normal text\r"
    "editor) or use a pre-made PRM file for it to work correctly with\r"
    "an emulator.\r"
    "\r"
    "See the `Cartola' documentation for more information.";

}  // namespace

void RunSplit(const std::string& fileName) {
  ImageInfo info = LoadToolSourceOrStop(fileName, DefaultImageExtension);
  if (info.Format != FormatInes && info.Format != FormatFfe)
    ErrorBox("Not an iNES or FFE image file: " + info.FileName);
  const SetNames names = NamesOfSet(info.FileName);
  LockTargetsOrStop({names.Prg, names.Chr, names.Nam, names.Prm});
  const std::vector<std::string> removed = FilesRemoved(info, names);
  RefuseUnremovable(removed);
  ByteFile source;
  OpenFile(source, info.FileName);
  RefuseWritingOverSource(info.FileName, {&source}, {names.Prg, names.Chr, names.Nam, names.Prm});

  const bool fromInes = info.Format == FormatInes;
  ShowWorkScreen(fromInes ? "Split iCartola to Pasofami Format" : "Split FFE Image to Pasofami Format", info,
                 "Pasofami target     ", names.Prm, "Splitting...");
  SeekFile(source, fromInes ? InesHeaderSize : FfeHeaderSize);

  const bool makesChr = MakesChrFile(info);
  ByteFile prg;
  ByteFile chr;
  CreateFile(prg, names.Prg);
  std::vector<ByteFile*> created = {&prg};
  if (makesChr) {
    CreateFile(chr, names.Chr);
    created.push_back(&chr);
  }
  int64_t copied = CopyTrainerAndPrg(source, prg, info);
  if (makesChr) copied += CopyBytes(source, chr, RomSizesOf(info).Chr, ChrPageSize);
  CloseFile(source);
  RefuseFailedReads({&source}, created);
  RefuseShortSource(copied, InesRomEnd(info) - InesHeaderSize, info.FileName, created);

  ByteFile nam;
  if (info.HasTitle) {
    CreateFile(nam, names.Nam);
    WriteBytes(nam, info.TitleBlock, TitleBlockSize);
    created.push_back(&nam);
  }
  ByteFile prm;
  CreateFile(prm, names.Prm);
  created.push_back(&prm);  // last: the .prm leads the set
  WriteTargetHeader(info, prm, FormatPasofami);
  PutTargetsInPlaceOrStop(created, removed);
  FillProgressBar();
  WarnOfLostNes2Fields(info, "Pasofami set");
  MessageBox("Warning!", SplitWarning, ButtonOk);
  EndTool(RowBelowProgressPanel);
}

}  // namespace cartola
