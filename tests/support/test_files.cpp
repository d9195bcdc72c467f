/*
 * Makes, reads and changes the files that tests work on, and builds their contents. The helpers
 * that take a path first ask MemoryFileSystem::Current() and go to the disk only when it gives
 * null, so one test body can run on either. TempDir and MakeFreshDirectory work on the real disk
 * in any case; each fresh directory is also listed for removal at program exit. The fixture
 * builders only return bytes and touch no file. Failed writes and changes throw, while RemoveFile
 * ignores failure.
 */
#include "support/test_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/line_end.h"
#include "platform/name_lookup.h"

namespace cartola {

namespace fs = std::filesystem;

namespace {

// Read-only directories made by a test must not stop the clean-up.
void RemoveWholeTree(const std::string& path) {
  std::error_code ignored;
  // The loop body runs before the increment descends, so a directory gets its permissions back
  // just before it has to be opened. An error ends the walk instead of throwing, because this runs
  // in destructors.
  for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // is_directory follows links; without the second test a link would change the permissions of a
    // directory outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path, ignored);
}

// Every fresh directory this test program made, removed when it ends, so
// runs leave nothing behind in the temporary folder. Children made by fork
// leave with _exit and so never run this.
struct MadeDirectories {
  std::vector<std::string> Paths;
  ~MadeDirectories() {
    // A path that TempDir has already removed is still listed here; removing it again does
    // nothing.
    for (const std::string& path : Paths) RemoveWholeTree(path);
  }
};

MadeDirectories& DirectoriesToRemove() {
  // Built on first use and destroyed at normal program exit, which is what starts the clean-up.
  static MadeDirectories made;
  return made;
}

}  // namespace

TempDir::TempDir() {
  Previous = fs::current_path().string();
  Path = MakeFreshDirectory("cartola-test-");
  fs::current_path(Path);
  // A directory made now may have the number and time of one just removed.
  ForgetDirectoryListings();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Step out before removing: Windows refuses to delete a current directory, and elsewhere the
  // process would be left in a deleted one.
  fs::current_path(Previous, ignored);
  RemoveWholeTree(Path);
  ForgetDirectoryListings();
}

namespace {

// Turns a false result of the memory file system into an exception, as the disk calls throw on
// their own, for example "cannot resize x.nes".
void Require(bool done, const std::string& what, const std::string& path) {
  if (!done) throw std::runtime_error("cannot " + what + " " + path);
}

}  // namespace

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current())
    return Require(memory->WriteFile(path, std::string(bytes.begin(), bytes.end())), "write", path);
  // Binary mode keeps Windows from writing each 0Ah byte as CR LF.
  std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadFileBytes(const std::string& path) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current()) {
    std::string bytes;
    memory->ReadFile(path, bytes);
    return Bytes(bytes.begin(), bytes.end());
  }
  std::ifstream in(fs::u8path(path), std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PathExists(const std::string& path) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current()) return memory->Exists(path);
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  std::error_code ignored;
  return fs::exists(fs::symlink_status(fs::u8path(path), ignored));
}

// No write permission for anybody; on Windows the read-only attribute.
void MakeReadOnly(const std::string& path) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current())
    return Require(memory->SetWritable(path, false), "make read-only", path);
  // This replaces the whole mode (0444 on POSIX), so execute permission goes too.
  fs::permissions(fs::u8path(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void MakeDirectory(const std::string& path) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current())
    return Require(memory->MakeDirectory(path), "make the directory", path);
  fs::create_directories(fs::u8path(path));
}

void ResizeFile(const std::string& path, int64_t size) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current())
    return Require(memory->Resize(path, size), "resize", path);
  // The file must exist already, or this throws; a smaller size cuts the end off.
  fs::resize_file(fs::u8path(path), static_cast<uintmax_t>(size));
}

void MakeHardLink(const std::string& existing, const std::string& name) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current())
    return Require(memory->Link(existing, name), "link to", existing);
  fs::create_hard_link(fs::u8path(existing), fs::u8path(name));
}

void RenameFile(const std::string& from, const std::string& to) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current())
    return Require(memory->Rename(from, to) == FileOk, "rename", from);
  fs::rename(fs::u8path(from), fs::u8path(to));
}

void RemoveFile(const std::string& path) {
  if (MemoryFileSystem* memory = MemoryFileSystem::Current()) return static_cast<void>(memory->Erase(path));
  // Failures other than a missing file, such as a directory that is not empty, pass silently too.
  std::error_code ignored;
  fs::remove(fs::u8path(path), ignored);
}

std::string MakeFreshDirectory(const std::string& prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = fs::temp_directory_path() / (prefix + std::to_string(random() % 1000000000));
    // False means that the name is taken, so another number is tried; other errors throw at once.
    // Creating the directory is also what claims the name, so two test programs running together
    // cannot get the same one.
    if (!fs::create_directory(path)) continue;
    DirectoriesToRemove().Paths.push_back(path.string());
    return path.string();
  }
  throw std::runtime_error("cannot make a temporary directory");
}

namespace {

// Text behind the last line end is not returned, only reported through `whole`. With CR LF,
// "a\r\nb" gives one line, "a", and false; "a\r\nb\r\n" gives two and true. An empty or missing
// file gives no lines and true.
std::vector<std::string> LinesEndedBy(const std::string& lineEnd, const std::string& path, bool* whole) {
  const Bytes bytes = ReadFileBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(lineEnd, start)) != std::string::npos; start = end + lineEnd.size())
    lines.push_back(text.substr(start, end - start));
  if (whole) *whole = start == text.size();
  return lines;
}

}  // namespace

std::vector<std::string> CrLfLines(const std::string& path, bool* whole) { return LinesEndedBy("\r\n", path, whole); }

std::vector<std::string> SystemLines(const std::string& path, bool* whole) {
  return LinesEndedBy(SystemLineEnd(), path, whole);
}

Bytes PatternBytes(size_t n, uint8_t seed) {
  Bytes out(n);
  // The factor 7 runs through all 256 values before repeating, and i >> 8 shifts each further
  // block of 256 by one, so neighbouring blocks differ. With seed 11h, byte 0 is 11h, byte 1 is
  // 18h and byte 256 is 12h. The pattern repeats after 65536 bytes.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 7 + seed + (i >> 8)) & 0xFF);
  return out;
}

Bytes TitleBlockOf(const std::string& title) {
  Bytes block(128, 0);
  // A title of 128 characters or more fills the block, leaving no zero at its end.
  for (size_t i = 0; i < title.size() && i < 128; ++i) block[i] = static_cast<uint8_t>(title[i]);
  return block;
}

static void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The parts follow in file order, each with a seed of its own, so a part copied from the wrong
// place shows up. Prg = 2 and Chr = 1 give 16 + 32768 + 8192 = 40976 bytes, or 41104 with a title
// block.
Bytes MakeInes(const InesFixture& fixture) {
  Bytes out = {0x4E,
               0x45,
               0x53,
               0x1A,
               static_cast<uint8_t>(fixture.Prg),
               static_cast<uint8_t>(fixture.Chr),
               fixture.Flags6,
               fixture.Flags7,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0};
  // The same flag goes into the header, so header and contents agree about the trainer.
  if (fixture.Flags6 & 0x04) Append(out, PatternBytes(512, 0x51));
  Append(out, PatternBytes(static_cast<size_t>(fixture.Prg) * 16384, 0x11));
  Append(out, PatternBytes(static_cast<size_t>(fixture.Chr) * 8192, 0x22));
  if (fixture.Extra) Append(out, PatternBytes(fixture.Extra, 0x33));
  if (fixture.WithTitle) Append(out, TitleBlockOf(fixture.Title));
  return out;
}

Bytes MakeFfe(size_t dataBytes, const std::string& title) {
  Bytes out(512, 0);
  out[0] = 0x80;
  out[1] = 0xFF;
  out[8] = 0xAA;
  out[9] = 0xBB;
  // The last title byte lands at 384 + 127 = 511, the end of the header, so a long title cannot
  // run into the data.
  for (size_t i = 0; i < title.size() && i < 128; ++i) out[384 + i] = static_cast<uint8_t>(title[i]);
  Append(out, PatternBytes(dataBytes, 0x44));
  return out;
}

}  // namespace cartola
