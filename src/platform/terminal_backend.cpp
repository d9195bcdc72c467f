// Terminal backend (being written).
#include "platform/backends.h"

void StartTerminalBackend() { StartPlainBackend(); }
void PaintTerminal() {}
void PaintTerminalIfDue() {}
void RingTerminalBell() {}
void PauseTerminal(int) {}
KeyWait ReadTerminalKeys(std::string& codes) { return ReadPlainKeys(codes); }
void FinishTerminalBackend() { FinishPlainBackend(); }
