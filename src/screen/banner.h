// The banner every tool draws first: a blue double-framed panel from row 1 to
// `height`, the program name in its top edge, `caption` centred in yellow.
#pragma once

#include <string>

namespace cartola {

extern const char* const VersionText;   // "3.40", major.minor of the program version
extern const char* const MakerAddress;  // the web address on the usage screen and lists
std::string ProgramCaption();           // "Cartola v3.40 - Nintendo image editor for DOS"

void ShowBanner(const std::string& caption, int height);

}  // namespace cartola
