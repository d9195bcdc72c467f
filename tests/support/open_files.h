// How many files, pipes and other handles the process holds open, to tell
// that a routine closed every file it opened.
#pragma once

namespace cartola {

// The system's handles and those of the memory file system while one lives.
int OpenHandleCount();
// The system's handles alone, as each system counts them.
int SystemHandleCount();

}  // namespace cartola
