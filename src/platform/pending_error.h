// The one program-wide pending input/output error code, like a runtime's own
// I/O result: a failing file operation records a code (a later failure
// replaces it), and it stays pending until somebody takes it. Text output, to
// text files and to the screen alike, is skipped while a code is pending.
#pragma once

namespace cartola {

// Returns the pending code and clears it (0: nothing pending).
int TakeFileError();
bool FileErrorPending();
// Records `code`; 0 records nothing.
void RecordFileError(int code);

}  // namespace cartola
