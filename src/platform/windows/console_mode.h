// The console's own settings, saved at start and put back at every end: the
// orderly one, exit(), a closed console window and a crash.
#pragma once

namespace cartola {

// Whether standard stream `stream` (STD_INPUT_HANDLE, ...) is a console.
bool StreamIsConsole(unsigned long stream);

// Saves the output mode, cursor and colours of the console on standard output.
void SaveConsoleOutput();
// The buffer row where the cursor goes at an abnormal end (below the picture).
void SetEndingRow(int row);
// Puts back everything saved (input mode, output mode, cursor, colours) and
// moves the cursor to the ending row. Idempotent.
void RestoreConsole();

// Input waiting in the console, dropped at every end so that keys typed
// ahead do not reach the command prompt.
void DropConsoleInput();

}  // namespace cartola
