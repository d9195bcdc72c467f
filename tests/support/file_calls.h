// The file calls as a tool makes them, down to their error codes.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace cartola {

// `name` opened for reading and writing, then closed.
FileError OpenForWriting(const std::string& name);

// A new file beside `name`, and `name` replaced by it.
FileError CreateByReplacing(const std::string& name);

// Expects no file at `name` to open, create, read as text or erase, and
// nothing there changed.
void ExpectNoFileAt(const std::string& name);

// Expects the loader to refuse `name` as something that exists but is no
// file, with no code left pending.
void ExpectNoImageAt(const std::string& name);

}  // namespace cartola
