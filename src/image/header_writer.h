// Writes the header information of an image back into its own layout.
#pragma once

#include "image/image_info.h"

namespace cartola {

// The 16-byte iNES header, the 512-byte FFE header, or the Pasofami .prm file.
// False when anything failed, when the format is FormatNone, or when a file
// error was already pending (no file is touched then).
bool WriteImageHeader(ImageInfo info);

}  // namespace cartola
