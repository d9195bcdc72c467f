// The archive reader over arbitrary archive bytes: a .zip, .7z or .gz (the
// first byte's low bits choose) is listed and each member unpacked and
// loaded. It must never write a file, never hand back more than a member's
// bound, and a member that unpacks must load from its ARCHIVE#MEMBER name.
#include "fuzz_support.h"
#include "image/archive_reader.h"
#include "image/image_bytes.h"
#include "image/image_info.h"
#include "platform/pending_error.h"

using namespace cartola;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const names[] = {"set.zip", "set.7z", "game.nes.gz", "SET.ZIP"};
  const std::string name = names[data[0] & 3];
  EmptyScratchDisk();
  WriteScratchFile(name, FuzzBytes(reinterpret_cast<const char*>(data + 1), size - 1));
  const auto before = ScratchSnapshot();
  StartFuzzRun({"i", name});

  std::vector<std::string> members;
  std::string problem;
  const bool listed = ListArchive(name, members, problem);
  FuzzCheck(listed || !problem.empty(), "a refused archive without a reason");
  for (size_t i = 0; i < members.size() && i < 4; ++i) {
    std::vector<uint8_t> bytes;
    ArchiveFound found;
    const bool unpacked = UnpackMember(name, members[i], bytes, found, problem);
    FuzzCheck(static_cast<int64_t>(bytes.size()) <= MostMemberBytes, "a member over its bound");
    FuzzCheck(unpacked || !problem.empty(), "a refused member without a reason");
    if (!unpacked) continue;
    ImageInfo info;
    info.FileName = name + "#" + members[i];
    FuzzCheck(LoadImageFile(info) == FileOk, "an unpacked member does not load");
    FuzzCheck(info.InArchive && info.FileName == name + "#" + members[i], "a member loads under another name");
    TakeFileError();
  }
  FuzzCheck(ScratchSnapshot() == before, "the archive reader changed a file");
  return 0;
}
