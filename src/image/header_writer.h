// Writes the header information of an image back into its own layout.
#pragma once

#include "image/file_services.h"
#include "image/image_info.h"

namespace cartola {

// The 16-byte iNES header, the 512-byte FFE header, or the Pasofami .prm file.
// An iNES header is written in NES 2.0 form when it was loaded in that form
// (keeping what the record did not change) or when a page count or the mapper
// number is too wide for the classic form.
// False when anything failed, when the format is FormatNone, when a page
// count cannot be said in a header, or when a file error was already pending
// (no file is touched then).
// The iNES or FFE header goes over the start of the image file, opened for
// writing; the .prm file is made new and put in place once written whole.
bool WriteImageHeader(ImageInfo info);

// The same header written through `file`, already open: over the start of
// an iNES or FFE file, or as the whole text of a new, empty .prm file. The
// file stays open.
bool WriteImageHeaderInto(ImageInfo info, ByteFile& file);

}  // namespace cartola
