/*
 * Tells archive names by their extension and splits ARCHIVE#MEMBER names, checking on disk that
 * the archive exists.
 */
#include <string>

#include "image/archive_reader.h"
#include "image/file_services.h"
#include "image/paths.h"
#include "platform/ascii.h"

namespace cartola {

bool HasArchiveExtension(const std::string& name) {
  std::string extension = PathExt(name);
  for (char& ch : extension) ch = LowerAscii(ch);
  return extension == ".zip" || extension == ".7z" || extension == ".gz";
}

bool SplitMemberName(const std::string& name, std::string& archive, std::string& member) {
  // Tries each "#" from the left: "a#1.zip#b.nes" fails at "a", then splits behind "a#1.zip" if
  // that file exists.
  for (size_t hash = name.find('#'); hash != std::string::npos; hash = name.find('#', hash + 1)) {
    const std::string before = name.substr(0, hash);
    if (!HasArchiveExtension(before) || !FileExists(before)) continue;
    archive = before;
    member = name.substr(hash + 1);
    return true;
  }
  return false;
}

}  // namespace cartola
