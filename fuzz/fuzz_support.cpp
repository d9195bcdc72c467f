/*
 * Gives the fuzz targets their shared ground: it cuts an input into parts, keeps the files of a
 * run on one disk in memory, and starts the program's console and arguments afresh. A target
 * empties the disk, writes its files, starts a run and then compares the disk with what it
 * expects. The disk outlives each input, so whatever is not cleared is seen by the next one.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "image/file_services.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "screen/boxes.h"
#include "support/memory_file_system.h"

namespace cartola {

const std::string PartSeparator = "\x7f|\x7f";

// The last part takes all that remains, further separators included: with maxParts 2, a|b|c (| for
// the separator) gives a and b|c. There may be fewer parts than maxParts but at least one, perhaps
// empty, so callers resize before indexing.
std::vector<FuzzBytes> SplitParts(const uint8_t* data, size_t size, size_t maxParts) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<FuzzBytes> parts;
  size_t start = 0;
  while (parts.size() + 1 < maxParts) {
    const size_t found = all.find(PartSeparator, start);
    if (found == std::string::npos) break;
    parts.push_back(all.substr(start, found - start));
    start = found + PartSeparator.size();
  }
  parts.push_back(all.substr(start));
  return parts;
}

namespace {

constexpr size_t ImageUnit = 64;

// The first two bytes, low byte first, count the units of zeros, and the mask keeps 12 bits: bytes
// 02 10 give 0x1002, masked to 2, so 128 bytes at a unit of 64. A small input can thus stand for a
// file of nearly 256 KB.
size_t PaddingOf(const FuzzBytes& part, size_t unit = ImageUnit) {
  size_t units = 0;
  for (size_t i = 0; i < 2 && i < part.size(); ++i)
    units |= static_cast<size_t>(static_cast<uint8_t>(part[i])) << (8 * i);
  return (units & 0x0FFF) * unit;
}

void AppendPaddedPart(FuzzBytes& out, const FuzzBytes& part, size_t unit = ImageUnit) {
  out.append(PaddingOf(part, unit), '\0');
  // The two count bytes are not content; a part of one or two bytes gives zeros only.
  if (part.size() > 2) out.append(part, 2, FuzzBytes::npos);
}

}  // namespace

FuzzBytes PaddedPart(const FuzzBytes& part, size_t unit) {
  FuzzBytes padded;
  padded.reserve(PaddingOf(part, unit) + part.size());
  AppendPaddedPart(padded, part, unit);
  return padded;
}

FuzzBytes CompositeImage(const std::vector<FuzzBytes>& parts) {
  FuzzBytes image;
  // Only a reservation, a little too large since the count bytes are included; at() throws when
  // there are fewer than four parts.
  size_t size = PaddingOf(parts.at(1));
  for (const FuzzBytes& part : parts) size += part.size();
  image.reserve(size);
  image += parts.at(0);
  AppendPaddedPart(image, parts.at(1));
  image += parts.at(2);
  image += parts.at(3);
  return image;
}

namespace {

// One disk for the whole run, emptied for each input.
MemoryFileSystem& Disk() {
  static MemoryFileSystem disk;
  return disk;
}

}  // namespace

void EmptyScratchDisk() { Disk().Clear(); }

void WriteScratchFile(const std::string& name, FuzzBytes bytes) {
  // A failed setup aborts, so that no check runs against a disk the target did not mean.
  if (!Disk().WriteFile(name, std::move(bytes))) std::abort();
}

FuzzBytes ReadScratchFile(const std::string& name, bool* exists) {
  FuzzBytes bytes;
  const bool found = Disk().ReadFile(name, bytes);
  if (exists) *exists = found;
  return bytes;
}

void MakeScratchFolder(const std::string& name) {
  if (!Disk().MakeDirectory(name)) std::abort();
}

void ListScratchFolder(const std::string& folder, const std::function<void(const std::string&)>& visit) {
  Disk().ListDirectory(folder, [&](const char* name, FileKind) {
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) visit(name);
  });
}

ScratchFiles ScratchSnapshot() {
  ScratchFiles files;
  Disk().ListDirectory("", [&](const char* name, FileKind kind) {
    if (kind == FileKind::Regular) files.emplace_back(name, ReadScratchFile(name));
  });
  // Sorted so that two snapshots compare equal whatever order the disk lists its files in.
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

const FuzzBytes* FindFile(const ScratchFiles& files, const std::string& name) {
  for (const auto& [fileName, bytes] : files)
    if (fileName == name) return &bytes;
  return nullptr;
}

}  // namespace

// A missing name gives the same empty bytes as an empty file. The reference points into files,
// which must outlive it.
const FuzzBytes& FileBytes(const ScratchFiles& files, const std::string& name) {
  static const FuzzBytes none;
  const FuzzBytes* bytes = FindFile(files, name);
  return bytes ? *bytes : none;
}

bool ScratchFileAsIn(const ScratchFiles& files, const std::string& name) {
  const FuzzBytes* bytes = FindFile(files, name);
  // A file absent from the snapshot must be absent from the disk too.
  return bytes ? Disk().FileHolds(name, *bytes) : !Disk().Exists(name);
}

bool ScratchDiskHolds(const ScratchFiles& files) {
  size_t found = 0;
  bool same = true;
  Disk().ListDirectory("", [&](const char* name, FileKind kind) {
    if (kind != FileKind::Regular) return;
    ++found;
    const FuzzBytes* bytes = FindFile(files, name);
    same = same && bytes && Disk().FileHolds(name, *bytes);
  });
  // The count catches deleted files: with one of two gone, the other still matches, but 1 is not
  // 2.
  return same && found == files.size();
}

// Leaves the disk alone, as targets write their files before the run starts.
void StartFuzzRun(const std::vector<std::string>& arguments, const std::string& keys) {
  std::vector<std::string> all = {"cartola"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  SetArguments(all);
  TakeFileError();
  StartMemoryConsole(keys);
  InitScreenKit();
}

// Empties the disk as well, so checks of files must come first.
void EndFuzzRun() {
  EmptyScratchDisk();
  SetArguments({});
  TakeFileError();
  StartMemoryConsole("");
  InitScreenKit();
}

void FuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // Aborting makes the fuzzer keep the input as a crash, in builds without assertions too.
  std::abort();
}

}  // namespace cartola

// ASan records the call stack of every allocation for its reports; the
// editor and tools targets allocate for every key, and the default depth of
// 30 frames was a quarter of their time. Two frames still name the caller;
// replay a finding with ASAN_OPTIONS=malloc_context_size=30 for the full
// stacks. The environment's ASAN_OPTIONS still override this.
extern "C" const char* __asan_default_options() { return "malloc_context_size=2"; }
