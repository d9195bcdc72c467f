// What the console core asks of the terminal and plain-text backends.
#pragma once

#include <string>

namespace cartola {

// Outcome of waiting for keys.
enum class KeyWait { Keys, Interrupted, EndOfInput };

// Terminal backend: standard output is a terminal.
void StartTerminalBackend();
void PaintTerminal();         // paints what changed since the last paint
void PaintTerminalIfDue();    // paints when the last paint is a few tens of ms old
void RingTerminalBell();      // a bell goes out with the next paint
void PauseTerminal(int milliseconds);
KeyWait ReadTerminalKeys(std::string& codes);
void FinishTerminalBackend();

// Plain-text backend: standard output is not a terminal.
void StartPlainBackend();
KeyWait ReadPlainKeys(std::string& codes);
void FinishPlainBackend();

}  // namespace cartola
