// The editor driven by an arbitrary key script over an arbitrary image: an
// iNES or FFE file, or a Pasofami set. It must always end; without Enter or
// Space it cannot save, so then no file may change; a file beside the image
// never changes.
#include "fuzz_support.h"
#include "platform/stop.h"
#include "tools/tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 5);
  const std::string keys = parts.back();
  parts.pop_back();
  parts.resize(4);
  EnterEmptyScratchDirectory();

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
  FuzzCheck(RunToStop([&] { RunEdit(name); }), "the editor did not stop");
  FuzzCheck(ReadScratchFile("beside.nes") == before.front().second, "a file beside the image changed");
  const bool canSave = keys.find_first_of("\r ") != std::string::npos;
  if (!canSave) FuzzCheck(ScratchSnapshot() == before, "a file changed without a save");
  return 0;
}
