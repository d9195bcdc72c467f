// Writes the header information of an image back into its own layout.
#pragma once

#include "image/image_info.h"

namespace cartola {

// The 16-byte iNES header, the 512-byte FFE header, or the Pasofami .prm file.
// An iNES header is written in NES 2.0 form when it was loaded in that form
// (keeping what the record did not change) or when a page count or the mapper
// number is too wide for the classic form.
// False when anything failed, when the format is FormatNone, when a page
// count cannot be said in a header, or when a file error was already pending
// (no file is touched then).
bool WriteImageHeader(ImageInfo info);

}  // namespace cartola
