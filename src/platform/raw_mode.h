// Standard input as raw keys for the whole run, given back at every end.
// Each system provides these.
#pragma once

namespace cartola {

// Raw input (no echo, no line editing, no signal keys but the suspend key)
// when standard input is a terminal; installs what restores it at an
// abnormal end and while the process is stopped.
void EnterRawMode();

// Drains waiting input and restores the saved input settings. Idempotent.
void LeaveRawMode();

// Ctrl-C (when input is not raw) and Ctrl-Break do not end the process.
void IgnoreInterruptSignal();

}  // namespace cartola
