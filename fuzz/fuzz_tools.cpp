// The file-transforming tools and the view over arbitrary images: convert
// both ways, split, join, view. Whatever the input, each tool ends, and no
// file but the tool's own targets changes.
#include <set>

#include "fuzz_support.h"
#include "platform/stop.h"
#include "shell/startup.h"

using namespace cartola;

namespace {

struct ToolCase {
  const char* Letter;
  const char* Source;
  std::set<std::string> Targets;
};

const ToolCase Cases[] = {
    {"c", "game.nes", {"game.ffe"}},
    {"c", "game.ffe", {"game.nes"}},
    {"s", "game.nes", {"game.prm", "game.prg", "game.chr", "game.nam"}},
    {"s", "game.ffe", {"game.prm", "game.prg", "game.chr", "game.nam"}},
    {"j", "game", {"game.nes"}},
    {"w", "game.nes", {}},
    {"w", "game.prm", {}},
    {"c", "game.prm", {"game.ffe", "game.nes"}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const ToolCase& tool = Cases[data[0] % (sizeof Cases / sizeof Cases[0])];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 5);
  const std::string keys = parts.back();
  parts.pop_back();
  parts.resize(4);
  EmptyScratchDisk();

  // The files as written: every one that is no target of the tool must stay so.
  ScratchFiles before;
  const std::string source = tool.Source;
  if (source == "game" || source == "game.prm") {
    before.emplace_back("game.prm", parts[0]);
    before.emplace_back("game.prg", PaddedPart(parts[1]));
    if (data[0] & 0x10) before.emplace_back("game.chr", PaddedPart(parts[2]));
    if (data[0] & 0x20) before.emplace_back("game.nam", parts[3]);
  } else {
    before.emplace_back(source, CompositeImage(parts));
  }
  for (const auto& [name, bytes] : before) WriteScratchFile(name, bytes);

  StartFuzzRun({tool.Letter, source}, keys);
  FuzzCheck(RunToStop([&] { RunCommandLine({tool.Letter, source}); }), "the tool did not stop");
  for (const auto& [name, bytes] : before) {
    if (tool.Targets.count(name)) continue;
    FuzzCheck(ScratchFileAsIn(before, name), "a file that is no target of the tool changed");
  }
  EndFuzzRun();
  return 0;
}
