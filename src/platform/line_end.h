// The line end of this system's text files: what reports and script output
// end their lines with, so that the system's own text tools read them
// without a stray character. The lists keep CR LF, their format's own.
#pragma once

namespace cartola {

// "\n" on POSIX systems, "\r\n" on Windows.
const char* SystemLineEnd();

}  // namespace cartola
