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

// Opens an existing regular file. Read-write unless `readOnly`; a file
// without any write permission bit fails the read-write open, also for root.
// `size`, when given, gets the file's size at the open.
FileError OpenExistingFile(const std::string& name, bool readOnly, FileHandle& handle,
                           int64_t* size = nullptr);
// Creates an empty regular file, replacing an existing one (an existing file
// that matches without regard to case is the one replaced).
FileError CreateReplacingFile(const std::string& name, FileHandle& handle);
// Erases a regular file by name; a read-only file is refused.
FileError EraseFileByName(const std::string& name);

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

// True when a held directory listing (name_lookup.h) shows that both names
// name one entry, a regular file; false when it shows otherwise or cannot tell.
bool ListedAsOneRegularFile(const std::string& first, const std::string& second);

// Device and inode of the resolved name; false when it does not exist.
bool FileIdentity(const std::string& name, uint64_t& device, uint64_t& inode);

// The full path of the running program (argument 0 of the command line when
// the system cannot tell).
std::string ProgramPath();

}  // namespace cartola
