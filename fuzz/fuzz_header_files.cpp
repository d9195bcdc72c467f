// The readers of small files: the .hdr header file (loaded into an image and
// saved from one) and the .prm parameter file, plus the text line reader
// beneath it. Each against a model of what it must do to the files.
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "image/file_services.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "platform/stop.h"
#include "tools/tools.h"

using namespace cartola;

namespace {

// What loading the header file `header` into `image` must leave in the image:
// the 16 bytes, and a title block in place of the title the image's size
// shows, else where it covers no data (behind the data the new header
// declares and the data already there, zeros in between); a
// header that declares more ROM than the image holds, or a block the loader
// would not find again, is refused and nothing changes.
FuzzBytes ExpectedAfterLoad(const FuzzBytes& image, const FuzzBytes& header, const ImageInfo& info, bool loaded) {
  const bool valid = loaded && info.Format == FormatInes && (header.size() == 16 || header.size() == 144) &&
                     header.compare(0, 4, "NES\x1a") == 0;
  if (!valid) return image;
  FuzzBytes expected = image;
  ImageInfo declared;
  ReadInesHeader(declared, reinterpret_cast<const uint8_t*>(header.data()), static_cast<int64_t>(image.size()));
  if (InesRomEnd(declared) > static_cast<int64_t>(image.size())) return image;
  if (header.size() == 144) {
    // The image's title is the one its size shows under the old header or
    // the new (an old header that declares more than the file holds hides
    // it): the block replaces it.
    const int64_t size = static_cast<int64_t>(image.size());
    const bool endsInTitle = info.HasTitle || InesSizeShowsTitle(declared, size);
    const int64_t dataEnd = size - (endsInTitle ? TitleBlockSize : 0);
    const int64_t place = std::max(InesRomEnd(declared), dataEnd);
    const int64_t trainer = declared.Trainer ? 512 : 0;
    if ((place + TitleBlockSize - 16 - trainer) % 8192 == 0) return image;
    if (declared.Generation == InesNes2 && declared.Nes2Info.MiscRoms != 0) return image;
    const size_t at = static_cast<size_t>(place);
    if (expected.size() < at + TitleBlockSize) expected.resize(at + TitleBlockSize);
    expected.replace(at, TitleBlockSize, header, 16, TitleBlockSize);
  }
  expected.replace(0, 16, header, 0, 16);
  return expected;
}

void FuzzLoadHeader(const FuzzBytes& image, const FuzzBytes& header, bool headerIsImage) {
  WriteScratchFile("game.nes", image);
  if (!headerIsImage) WriteScratchFile("h.hdr", header);
  StartFuzzRun({"o", "game.nes", headerIsImage ? "game.nes" : "h.hdr"});
  ImageInfo info;
  info.FileName = "game.nes";
  const bool loaded = LoadImageInfo(info, DefaultImageExtension) == FileOk;
  if (headerIsImage) {
    RunToStop([] { RunLoadHeader("game.nes", "game.nes"); });
    return;  // reads and writes one file; only its survival of the run is checked
  }
  FuzzCheck(RunToStop([] { RunLoadHeader("game.nes", "h.hdr"); }), "the header load did not stop");
  FuzzCheck(ReadScratchFile("h.hdr") == header, "the header file changed");
  FuzzCheck(ReadScratchFile("game.nes") == ExpectedAfterLoad(image, header, info, loaded),
            "the image differs from what loading its header must give");
}

void FuzzSaveHeader(const FuzzBytes& image) {
  WriteScratchFile("game.nes", image);
  StartFuzzRun({"v", "game.nes"});
  ImageInfo info;
  info.FileName = "game.nes";
  const bool ines = LoadImageInfo(info, DefaultImageExtension) == FileOk && info.Format == FormatInes;
  FuzzCheck(RunToStop([] { RunSaveHeader("game.nes"); }), "the header save did not stop");
  FuzzCheck(ReadScratchFile("game.nes") == image, "saving the header changed the image");
  bool exists = false;
  const FuzzBytes saved = ReadScratchFile("game.hdr", &exists);
  FuzzCheck(exists == ines, "a header file where none belongs, or none where one does");
  if (!ines) return;
  FuzzBytes expected = image.substr(0, 16);
  if (info.HasTitle) expected.append(reinterpret_cast<const char*>(info.TitleBlock), TitleBlockSize);
  FuzzCheck(saved == expected, "the header file is not the stored header and title");
}

// The first line as a reader of CR, LF and CR LF lines gives it, cut at 255.
std::string FirstLineModel(const FuzzBytes& text) {
  const size_t end = text.find_first_of("\r\n");
  return text.substr(0, std::min<size_t>(end == std::string::npos ? text.size() : end, 255));
}

void FuzzParameterFile(const FuzzBytes& prm, const FuzzBytes& prg) {
  WriteScratchFile("game.prm", prm);
  WriteScratchFile("game.prg", prg);
  StartFuzzRun({"w", "game.prm"});
  ImageInfo info;
  info.FileName = "game.prm";
  FuzzCheck(LoadImageInfo(info, DefaultImageExtension) == FileOk, "a .prm that is there does not load");
  // Shorter than a header it is no image.
  FuzzCheck((info.Format == FormatPasofami) == (prm.size() >= 16), "a .prm is a set exactly when it holds 16 bytes");
  if (info.Format != FormatPasofami) return;
  const std::string line = FirstLineModel(prm);
  FuzzCheck(info.Mirroring == (!line.empty() && line[0] == 'V' ? 1 : 0), "mirroring of the first line");
  FuzzCheck(info.Battery == (line.size() >= 15 && line[14] == 'E'), "battery of the first line");
}

void FuzzTextLines(const FuzzBytes& text) {
  WriteScratchFile("lines.txt", text);
  StartFuzzRun({});
  TextFile file;
  OpenTextFile(file, "lines.txt");
  FuzzCheck(TakeFileError() == 0, "the text file does not open");
  // Every line ends at CR, LF or CR LF; a reader never gets more than 255 bytes.
  std::string rest = text;
  for (size_t lines = 0; !rest.empty(); ++lines) {
    FuzzCheck(lines <= text.size(), "more lines than bytes");
    const std::string line = ReadTextLine(file);
    const size_t end = rest.find_first_of("\r\n");
    const std::string expected = rest.substr(0, std::min<size_t>(end, 255));
    FuzzCheck(line == expected, "a line differs from its bytes");
    if (end == std::string::npos) break;
    size_t next = end + 1;
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    rest.erase(0, next);
  }
  CloseTextFile(file);
  TakeFileError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 2);
  parts.resize(2);
  EmptyScratchDisk();
  switch (mode & 3) {
    case 0: FuzzLoadHeader(parts[0], parts[1], (mode & 0x04) != 0); break;
    case 1: FuzzSaveHeader(parts[0]); break;
    case 2: FuzzParameterFile(parts[0], parts[1]); break;
    default: FuzzTextLines(std::string(reinterpret_cast<const char*>(data + 1), size - 1)); break;
  }
  return 0;
}
