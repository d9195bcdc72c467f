// The loader over arbitrary file contents: a composite file, or a Pasofami
// set with any of its companion files. It must never write a file, and the
// record it fills must hold together, NES 2.0 fields included; the header
// written back from it loads as the same record.
#include <cstring>

#include "fuzz_support.h"
#include "image/header_writer.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "platform/command_line.h"

using namespace cartola;

namespace {

void CheckRecord(const ImageInfo& info, const FuzzBytes& firstFile) {
  FuzzCheck(info.Format <= FormatNone, "format out of range");
  if (info.Format == FormatNone) return;
  FuzzCheck(firstFile.size() >= 16 && std::memcmp(TransferBuffer, firstFile.data(), 16) == 0,
            "transfer buffer does not hold the first 16 bytes");
  FuzzCheck(info.PrgPages >= 0 && info.ChrPages >= 0, "negative page count");
  FuzzCheck(info.Title.size() <= TitleBlockSize, "title longer than its block");
  if (info.HasTitle)
    FuzzCheck(info.Title == TitleFromBlock(info.TitleBlock), "title differs from its block");
  else
    FuzzCheck(info.Title.empty(), "title without a block");
  FuzzCheck(info.FileSize >= 0, "negative file size");
  if (info.Format != FormatInes) {
    FuzzCheck(info.Generation == InesOne, "an iNES header generation on an image that is not iNES");
    return;
  }
  const uint16_t largest = info.Generation == InesNes2 ? 4095 : info.Generation == InesArchaic ? 15 : 255;
  FuzzCheck(info.Mapper <= largest, "mapper number out of range");
  FuzzCheck(!info.HasTitle || InesSizeShowsTitle(info, info.FileSize), "a title block over header or ROM data");
  if (info.Generation != InesNes2) {
    FuzzCheck(info.PrgPages <= 255 && info.ChrPages <= 255, "classic page count above 255");
    return;
  }
  FuzzCheck(InesMissingBytes(info) == 0, "NES 2.0 ROM larger than the file");
  const Nes2Fields& fields = info.Nes2Info;
  FuzzCheck(int64_t{info.PrgPages} * 16384 >= fields.PrgRomBytes && int64_t{info.ChrPages} * 8192 >= fields.ChrRomBytes,
            "NES 2.0 page counts do not cover the ROM");
}

// The header written back from the record loads as the same record; an
// iNES 1.0 or NES 2.0 header is written back byte for byte, an archaic one
// with bytes 7 to 15 cleared (then it reads as iNES 1.0).
void CheckHeaderRoundTrip(const ImageInfo& info, const FuzzBytes& file) {
  if (info.Format != FormatInes) return;
  WriteScratchFile("copy.nes", file);
  ImageInfo copy = info;
  copy.FileName = "copy.nes";
  FuzzCheck(WriteImageHeader(copy), "the header of a loaded image cannot be written back");
  const FuzzBytes written = ReadScratchFile("copy.nes");
  FuzzBytes expected = file;
  if (info.Generation == InesArchaic) expected.replace(7, 9, 9, '\0');
  FuzzCheck(written == expected, "the header changed on its way back");
  const InesGeneration generation = info.Generation == InesArchaic ? InesOne : info.Generation;
  ImageInfo again;
  again.FileName = "copy.nes";
  FuzzCheck(LoadImageInfo(again, DefaultImageExtension) == FileOk, "the written image does not load");
  FuzzCheck(again.Format == info.Format && again.Generation == generation && again.PrgPages == info.PrgPages &&
                again.ChrPages == info.ChrPages && again.Mapper == info.Mapper && again.Trainer == info.Trainer &&
                again.Battery == info.Battery && again.FourScreen == info.FourScreen &&
                again.Mirroring == info.Mirroring,
            "the written header loads as another record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 4);
  parts.resize(4);
  EmptyScratchDisk();

  std::vector<std::string> arguments = {"w", "game.nes"};
  std::string typed = "game.nes";
  if ((mode & 3) == 0) {
    WriteScratchFile("game.nes", parts[0] + PaddedPart(parts[1]) + parts[2] + parts[3]);
    static const char* const names[] = {"game.nes", "GAME.NES", "game", "Game"};
    typed = names[(mode >> 2) & 3];
  } else {
    // A set: .prm, then .prg, .chr and .nam when the mode's bits say so.
    WriteScratchFile("game.prm", parts[0]);
    if (mode & 0x04) WriteScratchFile("game.prg", PaddedPart(parts[1]));
    if (mode & 0x08) WriteScratchFile("GAME.CHR", PaddedPart(parts[2]));
    if (mode & 0x10) WriteScratchFile("game.nam", parts[3]);
    typed = (mode & 0x20) ? "game" : "GAME.PRM";
    arguments = (mode & 0x20) ? std::vector<std::string>{"j", typed} : std::vector<std::string>{"w", typed};
  }
  const auto before = ScratchSnapshot();
  StartFuzzRun(arguments);
  ImageInfo info;
  info.FileName = typed;
  if (LoadImageInfo(info, DefaultImageExtension) == FileOk) {
    const std::string first = info.Format == FormatPasofami || (mode & 3) != 0 ? parts[0] : before.front().second;
    CheckRecord(info, first);
  }
  FuzzCheck(ScratchSnapshot() == before, "the loader changed a file");
  if ((mode & 3) == 0 && info.Format == FormatInes) CheckHeaderRoundTrip(info, before.front().second);
  return 0;
}
