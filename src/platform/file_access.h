// POSIX file access: regular files only, names matched without regard to case.
//
// Every call returns a negative errno value on failure. A handle is a file
// descriptor. Nothing here blocks on opening: FIFOs, devices and directories
// are refused as files.
#pragma once

#include <cstdint>
#include <string>

namespace cartola {

// Opens an existing regular file. Read-write by default; a file without any
// write permission bit ((mode & 0222) == 0) fails the read-write open, also
// for root. Returns a handle or -errno; `size`, when given, gets the file's
// size at the open.
int OpenExistingFile(const std::string& name, bool readOnly, int64_t* size = nullptr);
// Creates an empty regular file, replacing an existing one (an existing file
// that matches without regard to case is the one replaced). Handle or -errno.
int CreateReplacingFile(const std::string& name);

// Reads or writes up to `count` bytes; returns the count moved (short only at
// the end of the file for reads) or -errno when nothing could be moved.
int64_t ReadBlock(int handle, void* buffer, int64_t count);
int64_t WriteBlock(int handle, const void* buffer, int64_t count);
// The same at `offset` from the start, leaving the file position alone.
int64_t ReadBlockAt(int handle, void* buffer, int64_t count, int64_t offset);
int64_t WriteBlockAt(int handle, const void* buffer, int64_t count, int64_t offset);
int64_t SizeOfHandle(int handle);  // size or -errno
int TruncateAt(int handle, int64_t length);  // 0 or -errno
int CloseHandle(int handle);         // 0 or -errno
// Erases a regular file by name; a read-only file is refused. 0 or -errno.
int EraseFileByName(const std::string& name);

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

// Device and inode of the resolved name; false when it does not exist.
bool FileIdentity(const std::string& name, uint64_t& device, uint64_t& inode);

// The real path of the running program (/proc/self/exe; argument 0 of the
// command line when that cannot be read).
std::string ProgramPath();

// --- Test hooks for fault injection -------------------------------------------
// After `okWrites` further successful block writes, every block write fails
// with ENOSPC and moves nothing. -1 turns the fault off (the default).
void FailWritesAfter(int okWrites);
// After `okCreates` further successful creates, every create fails with
// ENOSPC and creates nothing. -1 turns the fault off (the default).
void FailCreatesAfter(int okCreates);

}  // namespace cartola
