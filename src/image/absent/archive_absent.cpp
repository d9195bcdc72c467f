// The stand-in for a build without libarchive: every archive is named as one
// this build cannot read.
#include "image/archive_reader.h"

namespace cartola {

namespace {
const char* const Unsupported = "this build reads no archives";
}

bool ListArchive(const std::string&, std::vector<std::string>& members, std::string& problem) {
  members.clear();
  problem = Unsupported;
  return false;
}

bool UnpackMember(const std::string&, const std::string&, std::vector<uint8_t>&, ArchiveFound&, std::string& problem) {
  problem = Unsupported;
  return false;
}

ArchiveKeptOpen::ArchiveKeptOpen() = default;
ArchiveKeptOpen::~ArchiveKeptOpen() = default;

}  // namespace cartola
