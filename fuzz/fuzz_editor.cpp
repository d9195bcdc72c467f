// The editor driven by an arbitrary key script over an arbitrary image: an
// iNES or FFE file, or a Pasofami set. It must always end; without Enter or
// Space it cannot save, so then no file may change; a file beside the image
// never changes; and the ROM data is never touched: an iNES image keeps all
// its data whatever its new header describes, an FFE image everything
// behind its header, a set its .prg and .chr files; an iNES title block goes
// behind the data, never over it. An FFE header keeps its bytes before the
// title block, a .prm every byte but its fields' characters.
#include <algorithm>

#include "fuzz_support.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "platform/stop.h"
#include "tools/tools.h"

using namespace cartola;

namespace {

// An iNES image keeps every byte of its data (all but a title block it ends
// in), whatever the header now declares; only the title block and what lies
// behind the old end may change. A file shorter than its header declares is
// never grown. An iNES 1.0 header keeps bytes 8 to 15 and byte 7's low
// nibble; an archaic one loses bytes 8 to 15.
void CheckRomData(const ImageInfo& loaded, const FuzzBytes& before, const std::string& name) {
  const FuzzBytes after = ReadScratchFile(name);
  if (loaded.Format == FormatFfe && before.size() >= 512) {
    FuzzCheck(after.size() == before.size() && after.compare(512, std::string::npos, before, 512) == 0,
              "the editor changed the data behind an FFE header");
  } else if (loaded.Format == FormatInes && before.size() >= 16) {
    // A title block of a file under 144 bytes overlaps the header: then no
    // data byte lies outside it.
    const size_t end = std::max<size_t>(16, before.size() - (loaded.HasTitle ? TitleBlockSize : 0));
    FuzzCheck(after.size() >= end && after.compare(16, end - 16, before, 16, end - 16) == 0,
              "the editor changed data of an iNES image");
    if (InesMissingBytes(loaded) > 0) FuzzCheck(after.size() == before.size(), "the editor grew a short file");
    if (after == before) return;
    if (loaded.Generation == InesOne) {
      FuzzCheck(after.compare(8, 8, before, 8, 8) == 0 && ((after[7] ^ before[7]) & 0x0F) == 0,
                "the editor changed bytes 7 to 15 of an iNES 1.0 header");
    } else if (loaded.Generation == InesArchaic) {
      FuzzCheck(after.compare(8, 8, std::string(8, '\0')) == 0, "the editor kept an archaic header's bytes 8 to 15");
    }
  }
}

// The parameter file's first line up to its end, and the rest.
size_t FirstLineEnd(const FuzzBytes& text) { return std::min(text.find_first_of("\r\n"), text.size()); }

// An edit changes only the characters of the fields: every byte behind the
// first line stays, and on the first line only columns 0 (mirroring) and 14
// (battery) change, a line too short for them padded with spaces.
void CheckParameterFile(const FuzzBytes& before, const FuzzBytes& after) {
  const size_t was = FirstLineEnd(before);
  const size_t is = FirstLineEnd(after);
  FuzzCheck(is >= was && after.compare(is, std::string::npos, before, was, std::string::npos) == 0,
            "the editor changed the .prm behind its first line");
  for (size_t column = 0; column < is; ++column) {
    if (column == 0 || column == 14) continue;
    const char expected = column < was ? before[column] : ' ';
    FuzzCheck(after[column] == expected, "the editor changed a character of the .prm that is no field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 5);
  const std::string keys = parts.back();
  parts.pop_back();
  parts.resize(4);
  EmptyScratchDisk();

  std::string name = "game.nes";
  if (mode & 1) {
    name = "game.prm";
    WriteScratchFile("game.prm", parts[0]);
    WriteScratchFile("game.prg", PaddedPart(parts[1]));
    if (mode & 2) WriteScratchFile("game.chr", PaddedPart(parts[2]));
    if (mode & 4) WriteScratchFile("game.nam", parts[3]);
  } else {
    WriteScratchFile("game.nes", parts[0] + PaddedPart(parts[1]) + parts[2] + parts[3]);
  }
  WriteScratchFile("beside.nes", "NES\x1a\x01\x00\x00\x00 untouched");
  const auto before = ScratchSnapshot();

  StartFuzzRun({"e", name}, keys);
  ImageInfo info;
  info.FileName = name;
  if (!LoadImageInfo(info, DefaultImageExtension)) info.Format = FormatNone;
  const FuzzBytes image = ReadScratchFile(name);
  const FuzzBytes prg = ReadScratchFile("game.prg"), chr = ReadScratchFile("game.chr");
  StartFuzzRun({"e", name}, keys);
  FuzzCheck(RunToStop([&] { RunEdit(name); }), "the editor did not stop");
  CheckRomData(info, image, name);
  const FuzzBytes edited = ReadScratchFile(name);
  if (info.Format == FormatFfe && image.size() >= 512)
    FuzzCheck(edited.compare(0, 384, image, 0, 384) == 0, "the editor changed an FFE header byte before the title");
  if (info.Format == FormatPasofami) CheckParameterFile(image, edited);
  FuzzCheck(ReadScratchFile("game.prg") == prg && ReadScratchFile("game.chr") == chr,
            "the editor changed a .prg or .chr file");
  FuzzCheck(ReadScratchFile("beside.nes") == before.front().second, "a file beside the image changed");
  const bool canSave = keys.find_first_of("\r ") != std::string::npos;
  if (!canSave) FuzzCheck(ScratchSnapshot() == before, "a file changed without a save");
  return 0;
}
