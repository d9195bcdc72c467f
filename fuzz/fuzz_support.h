// Shared pieces of the fuzz targets: scratch files on a file system held in
// memory, input split into parts, and a fresh in-memory run of the program
// for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cartola {

using FuzzBytes = std::string;

// Parts of an input are separated by this marker (it is in the dictionary).
extern const std::string PartSeparator;

// Splits `data` at every separator into at most `maxParts` parts; the last
// part keeps any further separators.
std::vector<FuzzBytes> SplitParts(const uint8_t* data, size_t size, size_t maxParts);

// The part's first two bytes give a number of `unit`-byte units (12 bits:
// up to 256 KB of 64-byte units) of zero bytes, followed by the rest of the
// part: small inputs make large files.
FuzzBytes PaddedPart(const FuzzBytes& part, size_t unit = 64);
// parts[0], PaddedPart(parts[1]), parts[2] and parts[3] in one file, made
// in one string (images are large).
FuzzBytes CompositeImage(const std::vector<FuzzBytes>& parts);

// Puts the memory file system in use (once) and empties it (every call), so
// each input starts from the same files and no call reaches the disk.
void EmptyScratchDisk();

void WriteScratchFile(const std::string& name, FuzzBytes bytes);
// The file's bytes; `exists` false when there is no such file.
FuzzBytes ReadScratchFile(const std::string& name, bool* exists = nullptr);

// A folder on the scratch disk (with any missing parents).
void MakeScratchFolder(const std::string& name);
// The name of every entry of a folder ("" the root), "." and ".." left out.
void ListScratchFolder(const std::string& folder, const std::function<void(const std::string&)>& visit);

// Every regular file of the scratch disk's root with its contents, by name.
using ScratchFiles = std::vector<std::pair<std::string, FuzzBytes>>;
ScratchFiles ScratchSnapshot();

// The bytes of `name` among `files`; empty when it is not there.
const FuzzBytes& FileBytes(const ScratchFiles& files, const std::string& name);
// True when the scratch disk holds `name` exactly as `files` do (or, where
// they have no such file, holds none); no copy is made.
bool ScratchFileAsIn(const ScratchFiles& files, const std::string& name);
// True when the scratch disk's root holds exactly `files`.
bool ScratchDiskHolds(const ScratchFiles& files);

// A fresh in-memory console with `keys`, the command line `arguments` (after
// the program name), nothing pending, the screen kit initialised, no faults.
void StartFuzzRun(const std::vector<std::string>& arguments, const std::string& keys = "");

// Lets go of what the input made (files, console, arguments), so that each
// input frees as much as it allocates: libFuzzer runs an input again to look
// for a leak whenever it allocated more than it freed.
void EndFuzzRun();

// Aborts (a finding) with `what` when `condition` is false.
void FuzzCheck(bool condition, const char* what);

}  // namespace cartola
