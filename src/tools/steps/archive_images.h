// Archives on the command line: the one image an archive holds, for the
// tools that read one image, and the refusal of the tools that write.
#pragma once

#include <string>

namespace cartola {

// Where `fileName` names an archive file, the ARCHIVE#MEMBER name of the
// only image in it; an error box when it holds none or several (naming them
// and the # form) or cannot be read. Any other name comes back as it is.
std::string OnlyImageOf(const std::string& fileName);

// A tool that writes refuses an archive, or a member of one, with an error
// box before it reads anything: nothing is ever written inside an archive.
void RefuseArchiveName(const std::string& fileName);

}  // namespace cartola
