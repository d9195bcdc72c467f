// Small files made by the tests themselves, in a fresh temporary directory
// or in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace cartola {

using Bytes = std::vector<uint8_t>;

// Creates a fresh temporary directory and makes it the current directory;
// the destructor goes back and removes it with everything inside.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path;      // absolute, no trailing slash
  std::string Previous;  // the current directory before
};

// The in-memory counterpart of TempDir: an empty memory file system in use
// for as long as it lives. The helpers below then work on its files.
struct MemoryDir {
  MemoryFileSystem Files;
  std::string Path;  // the root, also the current directory: "" + "/" + name is that name
};

// A new directory of its own in the temporary folder, its name beginning
// with `prefix`; its absolute path. It is removed when the test program ends.
std::string MakeFreshDirectory(const std::string& prefix);

// These work on the memory file system while one lives, else on the disk.
void WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);  // empty when missing
bool PathExists(const std::string& path);
void MakeReadOnly(const std::string& path);
void MakeDirectory(const std::string& path);             // with any missing parents
void ResizeFile(const std::string& path, int64_t size);  // sparse: zeros, nothing written
void MakeHardLink(const std::string& existing, const std::string& name);
void RenameFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);  // nothing when missing

// The lines of a text file that ends its lines with CR LF. `whole`, when
// given, tells whether nothing stands behind the last CR LF.
std::vector<std::string> CrLfLines(const std::string& path, bool* whole = nullptr);
// The same for a file that ends its lines as the system's text files do
// (a report): LF on POSIX, CR LF on Windows.
std::vector<std::string> SystemLines(const std::string& path, bool* whole = nullptr);

// Bytes 0..n-1 of a recognisable pattern, so copies can be checked byte for byte.
Bytes PatternBytes(size_t n, uint8_t seed);

// An iNES file: header (flags6, flags7), optional trainer, PRG and CHR pages
// filled with patterns, and an optional title block (padded with zeros).
struct InesFixture {
  int Prg = 1;
  int Chr = 0;
  uint8_t Flags6 = 0;  // bit 2 adds a 512-byte trainer
  uint8_t Flags7 = 0;
  bool WithTitle = false;
  std::string Title;
  size_t Extra = 0;  // pattern bytes appended behind the data
};
Bytes MakeInes(const InesFixture& fixture);

// An FFE file: 512-byte header (80h FFh, AAh BBh, optional title at 384),
// then `dataBytes` pattern bytes.
Bytes MakeFfe(size_t dataBytes, const std::string& title = "");

// A 128-byte title block: the text, then zeros.
Bytes TitleBlockOf(const std::string& title);

}  // namespace cartola
