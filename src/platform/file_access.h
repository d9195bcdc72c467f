// Regular files found by name without regard to case, over the file system
// in use.
//
// Every call returns FileOk or why it failed. Only regular files are files
// here: FIFOs, devices and directories are refused, and nothing blocks on
// opening them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace cartola {

// What an open found: the name as stored on disk and the file's status
// (its identity and size at the open).
struct OpenedFile {
  std::string Name;
  FileStatus Status;
};

// Opens an existing regular file: the name as given when it opens, else the
// name ResolveFileName finds. For ReadWrite a file without any write
// permission bit fails, also for root. `opened`, when given, gets what was
// opened.
FileError OpenExistingFile(const std::string& name, FileAccess access, FileHandle& handle,
                           OpenedFile* opened = nullptr);

// FileOk when a new file may take the name `path` (as found on disk) by
// replacing what is there: nothing, a writable regular file, or a symbolic
// link (the link is replaced, never followed). A directory, a FIFO or
// device, or a read-only file is refused with its own code.
FileError CheckReplaceable(const std::string& path);
// The hidden names of the files that stand for `target` while a run changes
// it, in its directory: a new file not yet in place (".cartola-new.NAME")
// and the old file kept until the run is through (".cartola-old.NAME").
// Attempt 1 and on add ".2", ".3", ... for a name a leftover holds; a
// target whose name is too long for that gets 8 random digits instead.
inline constexpr const char* NewCopyPrefix = ".cartola-new.";
inline constexpr const char* OldCopyPrefix = ".cartola-old.";
std::string NewCopyName(const std::string& target, int attempt = 0);
std::string OldCopyName(const std::string& target, int attempt = 0);

// Makes a new, empty file under the hidden name NewCopyName gives, in the
// directory of `target`, and opens it for reading and writing; `temporary`
// gets its name. The name begins with "." so that directory searches pass
// it over.
FileError CreateTemporaryFile(const std::string& target, std::string& temporary, FileHandle& handle,
                              FileStatus& status);
// Gives the closed file `temporary` the name `target` (as found on disk),
// replacing whatever entry has that name (see FileSystem::Rename).
FileError ReplaceWithFile(const std::string& temporary, const std::string& target);
// Removes a temporary file, whatever its permission bits.
FileError EraseTemporaryFile(const std::string& temporary);
// Erases a regular file by name; a read-only file is refused.
FileError EraseFileByName(const std::string& name);

// The old file of a name that a run is about to replace or remove: moved to
// the hidden name OldCopyName gives that nothing has yet (not noted, so that
// no ending signal removes it), to be put back
// (PutBackHiddenFile) when a later step of the run fails, and erased
// (EraseHiddenFile) once every step went through. `hidden` is "" and nothing
// moves when nothing has the name `target` (as found on disk).
FileError KeepUnderHiddenName(const std::string& target, std::string& hidden);
// The first OldCopyName of `target` that nothing has (a leftover of a
// killed run is never replaced).
FileError FreeOldCopyName(const std::string& target, std::string& name);
// Gives the closed new file `temporary`, a whole copy of `target` as it is,
// that name (`hidden` gets it), to stand for the old `target` while a run
// changes it in place.
FileError TurnIntoOldCopy(const std::string& temporary, const std::string& target, std::string& hidden);
FileError PutBackHiddenFile(const std::string& hidden, const std::string& target);
FileError EraseHiddenFile(const std::string& hidden);

// The name as found on disk: each component that does not exist exactly is
// looked up in its directory without regard to case (A-Z against a-z); the
// exact name wins, else the first match in byte order. Components without a
// match stay as given.
std::string ResolveFileName(const std::string& name);
// ResolveFileName for a name already known not to exist exactly, so that a
// single-component name is looked up without testing it once more.
std::string ResolveMissingName(const std::string& name, bool exactIsMissing);

// True when `name` is a regular file that could be opened for reading; it
// looks, but opens nothing.
bool CanReadFile(const std::string& name);
// The size of `name` when CanReadFile, else -1; in one call where the system
// allows.
int64_t ReadableFileSize(const std::string& name);

// Device and inode of the resolved name; false when it does not exist.
bool FileIdentity(const std::string& name, uint64_t& device, uint64_t& inode);

// The full path of the running program (argument 0 of the command line when
// the system cannot tell).
std::string ProgramPath();

}  // namespace cartola
