// The parts of a path, the test whether a file can be opened, and lower-casing.
#include "image/paths.h"

#include "image/file_services.h"
#include "platform/ascii.h"
#include "platform/file_access.h"
#include "platform/file_system.h"

namespace cartola {

namespace {

// Index of the dot that starts the extension, or npos.
size_t ExtensionStart(const std::string& path) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < NameStart(path)) return std::string::npos;
  return dot;
}

}  // namespace

std::string PathDir(const std::string& path) { return DirectoryPart(path); }

std::string PathName(const std::string& path) {
  size_t start = NameStart(path);
  size_t dot = ExtensionStart(path);
  return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string PathExt(const std::string& path) {
  size_t dot = ExtensionStart(path);
  return dot == std::string::npos ? "" : path.substr(dot);
}

std::string CompanionName(const std::string& fileName, const std::string& extension) {
  return PathDir(fileName) + PathName(fileName) + extension;
}

bool FileExists(const std::string& name) {
  TakeFileError();
  return CanReadFile(name);
}

char LowerChar(char ch) { return LowerAscii(ch); }

}  // namespace cartola
