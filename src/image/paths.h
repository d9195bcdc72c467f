// The parts of a path and small file tests. Every derived file name is a
// CompanionName: PathDir + PathName of an image's name + a fixed extension.
//
// The directory part ends where the system's file names say (NameStart: "/",
// on Windows also "\" and ":"); the extension starts at the last "." of the
// file part. No part is cut to a length.
#pragma once

#include <string>

namespace cartola {

std::string PathDir(const std::string& path);
std::string PathName(const std::string& path);
std::string PathExt(const std::string& path);

// PathDir + PathName of `fileName`, followed by `extension`.
std::string CompanionName(const std::string& fileName, const std::string& extension);

// True when the file can be opened for reading. Leaves no error pending.
bool FileExists(const std::string& name);

char LowerChar(char ch);

}  // namespace cartola
