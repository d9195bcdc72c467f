// The archive reader on libarchive: the archive file is read through the
// file services, so it is found and opened as every other file is.
#include "image/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include "image/file_services.h"
#include "image/paths.h"

namespace cartola {

namespace {

// The archive file as libarchive's callbacks read it.
struct ArchiveSource {
  ByteFile File;
  int64_t Size = 0;
  uint8_t Buffer[65536];
};

la_ssize_t ReadSource(struct archive*, void* data, const void** buffer) {
  auto* source = static_cast<ArchiveSource*>(data);
  int32_t moved = 0;
  ReadBytes(source->File, source->Buffer, sizeof source->Buffer, &moved);
  *buffer = source->Buffer;
  return source->File.Failed ? -1 : moved;
}

la_int64_t SeekSource(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* source = static_cast<ArchiveSource*>(data);
  const int64_t from = whence == SEEK_CUR ? source->File.Position : whence == SEEK_END ? source->Size : 0;
  const int64_t to = std::clamp<int64_t>(from + offset, 0, source->Size);
  SeekFile(source->File, to);
  return to;
}

la_int64_t SkipSource(struct archive* archive, void* data, la_int64_t request) {
  auto* source = static_cast<ArchiveSource*>(data);
  const int64_t from = source->File.Position;
  return SeekSource(archive, data, request, SEEK_CUR) - from;
}

struct ArchiveCloser {
  void operator()(struct archive* archive) const { archive_read_free(archive); }
};
using ArchiveHandle = std::unique_ptr<struct archive, ArchiveCloser>;

// The name a .gz file's one member has: its own, less ".gz".
std::string GzMemberName(const std::string& archive) { return PathName(archive); }

bool IsGz(const std::string& name) {
  std::string extension = PathExt(name);
  return extension.size() == 3 && (extension[1] | 0x20) == 'g' && (extension[2] | 0x20) == 'z';
}

std::string ProblemOf(struct archive* archive, const char* fallback) {
  const char* text = archive_error_string(archive);
  std::string problem = text && *text ? text : fallback;
  while (!problem.empty() && (problem.back() == '\n' || problem.back() == '.')) problem.pop_back();
  return problem;
}

// Opens the archive for reading its entries one after another.
ArchiveHandle OpenArchive(const std::string& name, ArchiveSource& source, std::string& problem) {
  OpenFile(source.File, name);
  const int code = TakeFileError();
  if (!IsOpen(source.File)) {
    problem = code == FileNotFound ? "not found" : "cannot be opened";
    return nullptr;
  }
  source.Size = FileSizeOf(source.File);
  ArchiveHandle archive(archive_read_new());
  if (IsGz(name)) {
    archive_read_support_filter_gzip(archive.get());
    archive_read_support_format_raw(archive.get());
  } else {
    archive_read_support_format_zip(archive.get());
    archive_read_support_format_7zip(archive.get());
  }
  archive_read_set_callback_data(archive.get(), &source);
  archive_read_set_read_callback(archive.get(), ReadSource);
  archive_read_set_seek_callback(archive.get(), SeekSource);
  archive_read_set_skip_callback(archive.get(), SkipSource);
  if (archive_read_open1(archive.get()) != ARCHIVE_OK) {
    problem = ProblemOf(archive.get(), "damaged or of a kind this build cannot read");
    return nullptr;
  }
  return archive;
}

// The next entry: 1 one there, 0 the end, -1 a damaged archive.
int NextEntry(struct archive* archive, struct archive_entry*& entry, std::string& problem) {
  const int result = archive_read_next_header(archive, &entry);
  if (result == ARCHIVE_EOF) return 0;
  if (result == ARCHIVE_OK || result == ARCHIVE_WARN) return 1;
  problem = ProblemOf(archive, "damaged");
  return -1;
}

std::string EntryName(const std::string& archive, struct archive_entry* entry) {
  if (IsGz(archive)) return GzMemberName(archive);
  const char* name = archive_entry_pathname(entry);
  return name ? name : "";
}

bool IsMemberToList(const std::string& name, struct archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && !name.empty() && !HasArchiveExtension(name);
}

// Unpacks the entry's data, within its declared size and MostMemberBytes.
bool UnpackEntry(struct archive* archive, struct archive_entry* entry, std::vector<uint8_t>& bytes,
                 std::string& problem) {
  if (archive_entry_is_encrypted(entry)) {
    problem = "encrypted";
    return false;
  }
  const bool declared = archive_entry_size_is_set(entry) != 0;
  const int64_t limit = declared ? std::min<int64_t>(archive_entry_size(entry), MostMemberBytes) : MostMemberBytes;
  if (declared && archive_entry_size(entry) > MostMemberBytes) {
    problem = "over 64 MB unpacked";
    return false;
  }
  bytes.clear();
  // Blocks as libarchive holds them, copied once; a gap between two (a
  // sparse entry) is zeros.
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int result = archive_read_data_block(archive, &block, &size, &offset);
    if (result == ARCHIVE_EOF) return true;
    if (result != ARCHIVE_OK || offset < static_cast<la_int64_t>(bytes.size())) {
      problem = ProblemOf(archive, "damaged");  // a warning here is a bad checksum
      bytes.clear();
      return false;
    }
    if (offset > limit || static_cast<int64_t>(size) > limit - offset) {
      problem = limit == MostMemberBytes ? "over 64 MB unpacked" : "larger unpacked than the archive says";
      bytes.clear();
      return false;
    }
    bytes.resize(static_cast<size_t>(offset));
    const auto* from = static_cast<const uint8_t*>(block);
    bytes.insert(bytes.end(), from, from + size);
  }
}

// An archive open for unpacking its members one after another.
struct Reader {
  std::string Name;  // as asked for
  std::unique_ptr<ArchiveSource> Source;
  ArchiveHandle Archive;
  ArchiveFound Opened;
  std::set<std::string> Passed;  // the entries read so far
};

void CloseReader(Reader& reader) {
  if (!reader.Archive) return;
  reader.Archive.reset();
  CloseFile(reader.Source->File);
  TakeFileError();
  reader = Reader{};
}

bool OpenReader(Reader& reader, const std::string& name, std::string& problem) {
  CloseReader(reader);
  auto source = std::make_unique<ArchiveSource>();
  ArchiveHandle archive = OpenArchive(name, *source, problem);
  if (!archive) return false;
  reader.Name = name;
  reader.Opened = {source->File.Name, source->File.Opened};
  reader.Source = std::move(source);
  reader.Archive = std::move(archive);
  return true;
}

// The archive kept open may go on to `member`: the same file, unchanged,
// and the member not behind it (of two entries of one name, the first is
// the member, as a fresh read finds it).
bool MayGoOn(const Reader& reader, const std::string& name, const std::string& member) {
  if (!reader.Archive || reader.Name != name || reader.Passed.count(member) != 0) return false;
  FileStatus now;
  return FileSystemInUse().Stat(name, Links::Follow, now) == FileOk && SameFileUnchanged(now, reader.Opened.Status);
}

enum class Unpacking : uint8_t { Unpacked, Failed, Nothing };

// Reads on from where the reader stands to the member and unpacks it.
Unpacking UnpackFromHere(Reader& reader, const std::string& member, std::vector<uint8_t>& bytes,
                         std::string& problem) {
  struct archive_entry* entry = nullptr;
  int next = 0;
  while ((next = NextEntry(reader.Archive.get(), entry, problem)) == 1) {
    const std::string entryName = EntryName(reader.Name, entry);
    reader.Passed.insert(entryName);
    if (entryName != member || !IsMemberToList(entryName, entry)) continue;
    return UnpackEntry(reader.Archive.get(), entry, bytes, problem) ? Unpacking::Unpacked : Unpacking::Failed;
  }
  return next == 0 ? Unpacking::Nothing : Unpacking::Failed;
}

// The archive a walk keeps open, while an ArchiveKeptOpen lives.
std::mutex heldLock;
Reader held;
int keptOpen = 0;

}  // namespace

bool ListArchive(const std::string& name, std::vector<std::string>& members, std::string& problem) {
  auto source = std::make_unique<ArchiveSource>();
  ArchiveHandle archive = OpenArchive(name, *source, problem);
  members.clear();
  if (!archive) return false;
  struct archive_entry* entry = nullptr;
  int next = 0;
  while ((next = NextEntry(archive.get(), entry, problem)) == 1) {
    const std::string member = EntryName(name, entry);
    if (IsMemberToList(member, entry)) members.push_back(member);
  }
  archive.reset();
  CloseFile(source->File);
  TakeFileError();
  return next == 0;
}

bool UnpackMember(const std::string& name, const std::string& member, std::vector<uint8_t>& bytes, ArchiveFound& found,
                  std::string& problem) {
  std::lock_guard<std::mutex> lock(heldLock);
  Reader alone;
  Reader& reader = keptOpen > 0 ? held : alone;
  const bool reused = MayGoOn(reader, name, member);
  if (!reused && !OpenReader(reader, name, problem)) return false;
  Unpacking outcome = UnpackFromHere(reader, member, bytes, problem);
  // The member may lie before where a kept archive stood: start over.
  if (outcome == Unpacking::Nothing && reused) {
    if (!OpenReader(reader, name, problem)) return false;
    outcome = UnpackFromHere(reader, member, bytes, problem);
  }
  found = reader.Opened;
  if (outcome != Unpacking::Unpacked || keptOpen == 0) CloseReader(reader);
  if (outcome == Unpacking::Nothing) problem = "no member " + member;
  return outcome == Unpacking::Unpacked;
}

ArchiveKeptOpen::ArchiveKeptOpen() {
  std::lock_guard<std::mutex> lock(heldLock);
  ++keptOpen;
}

ArchiveKeptOpen::~ArchiveKeptOpen() {
  std::lock_guard<std::mutex> lock(heldLock);
  if (--keptOpen == 0) CloseReader(held);
}

}  // namespace cartola
