// Runs of the built program without root's rights, for files that only root
// could read anyway.
#pragma once

#include <string>

namespace cartola {

// Whether this process may run a command as the user nobody (setpriv, root).
bool CanRunAsNobody();

// A copy of the built program in `root`/program with a manual that nobody
// owns, so that nobody can run it; its path.
std::string ProgramCopyForNobody(const std::string& root);

// The words that run a command as nobody: "setpriv ... ".
constexpr const char* AsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

}  // namespace cartola
