// The names of the run's temporary files, kept where a signal handler can
// read them, so that a run ended by a signal leaves none behind.
#pragma once

#include <string>

namespace cartola {

// Notes a temporary file just made, and forgets it once it has taken its
// target's name or is removed. A name that does not fit the table is not
// noted (the table holds more than any run makes at once).
void NoteTemporaryFile(const std::string& name);
void ForgetTemporaryFile(const std::string& name);

// Calls `remove` with each noted name. Reads only plain memory: safe in a
// signal handler when `remove` is.
void ForEachTemporaryFile(void (*remove)(const char* name));

}  // namespace cartola
