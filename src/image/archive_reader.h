// Archives, read only: the members of .zip, .7z and .gz files. An image in
// one is named ARCHIVE#MEMBER; a .gz holds one member, named as the .gz file
// less its extension. Nothing is ever written inside an archive.
//
// Bounds: a member over MostMemberBytes unpacked, or one that unpacks to more
// than the archive declares, is refused without unpacking more; members that
// are archives themselves are not opened; an encrypted, damaged or truncated
// archive, or one of a kind this build has no reader for, is refused with
// the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace cartola {

constexpr int64_t MostMemberBytes = int64_t{64} << 20;

// The file name ends in .zip, .7z or .gz (without regard to case).
bool HasArchiveExtension(const std::string& name);

// The member names of the archive file `archive` (found without regard to
// case) that are regular files and no archives themselves, in the
// archive's order. False, with `problem` in words, when it cannot be read.
bool ListArchive(const std::string& archive, std::vector<std::string>& members, std::string& problem);

// What the open of an archive found: its name as stored on disk and its status.
struct ArchiveFound {
  std::string Name;
  FileStatus Status;
};

// Unpacks `member` of `archive` whole into `bytes`; `found` gets what the
// open found of the archive file. False, with `problem`, when it cannot be.
bool UnpackMember(const std::string& archive, const std::string& member, std::vector<uint8_t>& bytes,
                  ArchiveFound& found, std::string& problem);

// While one lives, the archive a member was last unpacked from stays open
// just behind that member, so that a walk through an archive's members in
// their order reads it once: in a solid archive (7z) every member would
// otherwise be unpacked again for each member after it. The walks hold one.
struct ArchiveKeptOpen {
  ArchiveKeptOpen();
  ~ArchiveKeptOpen();
  ArchiveKeptOpen(const ArchiveKeptOpen&) = delete;
  ArchiveKeptOpen& operator=(const ArchiveKeptOpen&) = delete;
};

// Where `name` is ARCHIVE#MEMBER of an archive that is there, the two
// parts (the first "#" behind which an archive file lies); false otherwise.
// A file whose own name holds a "#" is that file: callers try it first.
bool SplitMemberName(const std::string& name, std::string& archive, std::string& member);

}  // namespace cartola
