// Shared pieces of the fuzz targets: scratch files on a file system held in
// memory, input split into parts, and a fresh in-memory run of the program
// for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cartola {

using FuzzBytes = std::string;

// Parts of an input are separated by this marker (it is in the dictionary).
extern const std::string PartSeparator;

// Splits `data` at every separator into at most `maxParts` parts; the last
// part keeps any further separators.
std::vector<FuzzBytes> SplitParts(const uint8_t* data, size_t size, size_t maxParts);

// The part's first two bytes give a number of 64-byte units (12 bits: up to
// 256 KB) of zero bytes, followed by the rest of the part: small inputs make
// large files.
FuzzBytes PaddedPart(const FuzzBytes& part);

// Puts the memory file system in use (once) and empties it (every call), so
// each input starts from the same files and no call reaches the disk.
void EmptyScratchDisk();

void WriteScratchFile(const std::string& name, const FuzzBytes& bytes);
// The file's bytes; `exists` false when there is no such file.
FuzzBytes ReadScratchFile(const std::string& name, bool* exists = nullptr);

// Every regular file of the scratch disk's root with its contents, by name.
using ScratchFiles = std::vector<std::pair<std::string, FuzzBytes>>;
ScratchFiles ScratchSnapshot();

// The bytes of `name` among `files`; empty when it is not there.
const FuzzBytes& FileBytes(const ScratchFiles& files, const std::string& name);
// True when `name` is in both or in neither, with the same bytes.
bool SameFile(const ScratchFiles& a, const ScratchFiles& b, const std::string& name);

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
