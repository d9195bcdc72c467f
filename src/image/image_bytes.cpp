/*
 * Serves the bytes of an image through ImageBytes, whether they lie in a file or in memory.
 * OpenImageBytes tries the name as a file first and turns to OpenMember only when no such file is
 * found. An unpacked member stays in a per-thread cache, which later opens and LastUnpackedBytes
 * share by pointer rather than copy. Opening clears the thread's problem text, so
 * LastMemberProblem speaks for the latest open only.
 */
#include "image/image_bytes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "image/archive_reader.h"
#include "image/file_services.h"
#include "platform/file_access.h"

namespace cartola {

namespace {

// A file of the file system, held open for reading while the bytes are used.
class FileBytes : public ImageBytes {
 public:
  // An error still pending goes with the file, so a caller must take a read's error before letting
  // the object go.
  ~FileBytes() override {
    CloseFile(File);
    TakeFileError();
  }

  bool ReadAt(int64_t offset, void* into, int64_t count, int64_t& moved) override {
    moved = 0;
    SeekFile(File, offset);
    auto* bytes = static_cast<uint8_t*>(into);
    while (moved < count && !File.Failed) {
      // ReadBytes counts in 32 bits, so a long read goes in parts of at most 1 GiB: 2.5 GiB takes
      // parts of 1, 1 and 0.5.
      const int32_t part = static_cast<int32_t>(std::min<int64_t>(count - moved, 1 << 30));
      int32_t arrived = 0;
      ReadBytes(File, bytes + moved, part, &arrived);
      moved += arrived;
      // A short part means the end of the file, which is no failure: the caller sees it in
      // `moved`.
      if (arrived < part) break;
    }
    return !File.Failed;
  }

  ByteFile File;
};

// Bytes held in memory: a member of an archive unpacked whole, or an image
// about to be made.
class HeldBytes : public ImageBytes {
 public:
  bool ReadAt(int64_t offset, void* into, int64_t count, int64_t& moved) override {
    const int64_t size = static_cast<int64_t>(Held->size());
    // An offset past the end moves nothing; with 100 bytes held, 16 asked for at 90 give 10.
    const int64_t from = std::clamp<int64_t>(offset, 0, size);
    moved = std::min(count, size - from);
    std::copy_n(Held->data() + from, moved, static_cast<uint8_t*>(into));
    return true;
  }
};

// The member unpacked last, so that the loader and the checksums after it
// unpack an image once. It answers only while its archive is unchanged.
// Each thread has its own, and its own problem: images may be loaded on
// several threads at once.
struct UnpackedMember {
  std::string Archive;  // as asked for
  std::string Member;
  ArchiveFound Found;
  std::shared_ptr<const std::vector<uint8_t>> Bytes;
};
thread_local UnpackedMember lastUnpacked;
thread_local std::string lastProblem;

bool StillUnpacked(const std::string& archive, const std::string& member) {
  if (!lastUnpacked.Bytes || lastUnpacked.Archive != archive || lastUnpacked.Member != member) return false;
  FileStatus now;
  return FileSystemInUse().Stat(archive, Links::Follow, now) == FileOk &&
         SameFileUnchanged(now, lastUnpacked.Found.Status);
}

std::unique_ptr<ImageBytes> OpenMember(const std::string& archive, const std::string& member, FileError& failure) {
  const std::string stored = ResolveFileName(archive);
  if (!StillUnpacked(stored, member)) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    ArchiveFound found;
    // Emptied before unpacking, so that a failure leaves no stale member to be found and the old
    // bytes are not kept here meanwhile.
    lastUnpacked = UnpackedMember{};
    if (!UnpackMember(stored, member, *bytes, found, lastProblem)) {
      failure = IoError;
      return nullptr;
    }
    lastUnpacked = {stored, member, found, bytes};
  }
  auto bytes = std::make_unique<HeldBytes>();
  // Shared ownership keeps these bytes alive when a later open replaces the cached member.
  bytes->Held = lastUnpacked.Bytes;
  bytes->Name = lastUnpacked.Found.Name + "#" + member;
  bytes->Size = static_cast<int64_t>(bytes->Held->size());
  bytes->Found = lastUnpacked.Found.Status;
  bytes->InArchive = true;
  failure = FileOk;
  return bytes;
}

}  // namespace

std::unique_ptr<ImageBytes> BytesInMemory(const std::string& name, std::vector<uint8_t> bytes) {
  auto memory = std::make_unique<HeldBytes>();
  memory->Name = name;
  // The size must be taken before the next statement moves the vector away.
  memory->Size = static_cast<int64_t>(bytes.size());
  memory->Held = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return memory;
}

const std::string& LastMemberProblem() { return lastProblem; }

// Compares with the name OpenMember builds and does not check whether the archive has changed
// since.
std::shared_ptr<const std::vector<uint8_t>> LastUnpackedBytes(const std::string& name) {
  if (!lastUnpacked.Bytes || name != lastUnpacked.Found.Name + "#" + lastUnpacked.Member) return nullptr;
  return lastUnpacked.Bytes;
}

std::unique_ptr<ImageBytes> OpenImageBytes(const std::string& name, FileError& failure) {
  lastProblem.clear();
  auto file = std::make_unique<FileBytes>();
  OpenFile(file->File, name);
  failure = static_cast<FileError>(TakeFileError());
  std::string archive;
  std::string member;
  // Any other failure, such as a file that exists but cannot be opened, is reported as it is.
  if (!IsOpen(file->File) && (failure == FileNotFound || failure == NotADirectory) &&
      SplitMemberName(name, archive, member))
    return OpenMember(archive, member, failure);
  if (!IsOpen(file->File)) return nullptr;
  file->Name = file->File.Name;
  file->Found = file->File.Opened;
  file->Size = FileSizeOf(file->File);
  TakeFileError();
  return file;
}

bool ReadWhole(ImageBytes& bytes, int64_t offset, void* into, int64_t count) {
  int64_t moved = 0;
  return bytes.ReadAt(offset, into, count, moved) && moved == count;
}

bool AppendImageBytes(const std::string& name, int64_t offset, int64_t length, std::vector<uint8_t>& bytes) {
  FileError failure = FileOk;
  std::unique_ptr<ImageBytes> source = OpenImageBytes(name, failure);
  const size_t at = bytes.size();
  // `bytes` keeps its new length even when the read fails, so on false the caller must not use the
  // added part.
  bytes.resize(at + static_cast<size_t>(length));
  const bool read = source && ReadWhole(*source, offset, bytes.data() + at, length);
  TakeFileError();
  return read;
}

}  // namespace cartola
