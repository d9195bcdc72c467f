// How many files, pipes and other handles the process holds open, to tell
// that a routine closed every file it opened.
#pragma once

namespace cartola {

int OpenHandleCount();

}  // namespace cartola
