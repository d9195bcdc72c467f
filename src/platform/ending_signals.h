// How signals from outside end a run; each system provides these.
#pragma once

namespace cartola {

// At the start of the program: a write over the file-size limit fails as
// on a full disk instead of killing the process (SIGXFSZ ignored). From the
// first temporary file or change of the terminal on, SIGTERM, SIGHUP,
// SIGQUIT and the crash signals remove the run's temporary files
// (temporary_files.h) and restore the terminal, then end the program by that
// same signal.
void PrepareEndingSignals();

// The ending signals wait while a temporary file is made, put in place or
// removed together with its note, so that the noted names are the ones
// that exist, and while a run puts several files in place. Holds nest.
void HoldEndingSignals();
void ReleaseEndingSignals();

}  // namespace cartola
