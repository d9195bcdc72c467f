/*
 * Sorts error codes into two messages; a code not listed as missing counts as "Cannot open file".
 */
#include "tools/load_failure.h"

namespace cartola {

std::string LoadFailureText(FileError failure, const std::string& name) {
  const bool missing = failure == FileNotFound || failure == BadName || failure == NotADirectory;
  return (missing ? "File not found: " : "Cannot open file: ") + name;
}

}  // namespace cartola
