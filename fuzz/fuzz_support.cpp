#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/file_services.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "screen/boxes.h"

namespace cartola {

namespace fs = std::filesystem;

const std::string PartSeparator = "\x7f|\x7f";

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

FuzzBytes PaddedPart(const FuzzBytes& part) {
  size_t units = 0;
  for (size_t i = 0; i < 2 && i < part.size(); ++i)
    units |= static_cast<size_t>(static_cast<uint8_t>(part[i])) << (8 * i);
  units &= 0x0FFF;
  return FuzzBytes(units * 64, '\0') + (part.size() > 2 ? part.substr(2) : FuzzBytes());
}

namespace {

std::string ScratchPath() {
  static std::string path;
  if (!path.empty()) return path;
  const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/cartola-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  path = pattern;
  return path;
}

}  // namespace

void EnterEmptyScratchDirectory() {
  const std::string path = ScratchPath();
  if (fs::current_path() != path) fs::current_path(path);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(path)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(entry.path(), error);
  }
}

void WriteScratchFile(const std::string& name, const FuzzBytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FuzzBytes ReadScratchFile(const std::string& name, bool* exists) {
  std::ifstream in(name, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  return FuzzBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::pair<std::string, FuzzBytes>> ScratchSnapshot() {
  std::vector<std::pair<std::string, FuzzBytes>> files;
  for (const auto& entry : fs::directory_iterator(ScratchPath())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    files.emplace_back(name, ReadScratchFile(name));
  }
  std::sort(files.begin(), files.end());
  return files;
}

void StartFuzzRun(const std::vector<std::string>& arguments, const std::string& keys) {
  std::vector<std::string> all = {"cartola"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  SetArguments(all);
  TakeFileError();
  StartMemoryConsole(keys);
  InitScreenKit();
}

void FuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace cartola
