// The words for an image the loader could not open.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace cartola {

// "File not found: NAME" when `failure` says there is no such file (a name
// the system cannot hold names none either), else "Cannot open file: NAME":
// a file that is there but cannot be read is not "not found".
std::string LoadFailureText(FileError failure, const std::string& name);

}  // namespace cartola
