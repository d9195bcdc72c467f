// The one place where the file system in use is chosen.
#include "platform/file_system.h"

namespace cartola {

namespace {
FileSystem* installed = nullptr;
}  // namespace

std::string DirectoryPart(const std::string& path) { return path.substr(0, NameStart(path)); }

FileSystem& FileSystemInUse() { return installed ? *installed : SystemFileSystem(); }

FileSystem* InstallFileSystem(FileSystem* fileSystem) {
  FileSystem* previous = installed;
  installed = fileSystem;
  return previous;
}

}  // namespace cartola
