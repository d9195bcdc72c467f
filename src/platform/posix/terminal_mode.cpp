// termios raw mode and the signal handlers that undo it.
#include "platform/posix/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace cartola {

namespace {

termios SavedSettings;
volatile sig_atomic_t RawActive = 0;
volatile sig_atomic_t ResizeSeen = 0;
char EmergencyBytes[256];
volatile sig_atomic_t EmergencyLength = 0;
bool HandlersInstalled = false;

const int EndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Async-signal-safe: only write, tcflush and tcsetattr.
void RestoreForEmergency() {
  if (EmergencyLength > 0) {
    ssize_t ignored = write(STDOUT_FILENO, EmergencyBytes, static_cast<size_t>(EmergencyLength));
    (void)ignored;
    EmergencyLength = 0;
  }
  if (RawActive) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedSettings);
    RawActive = 0;
  }
}

void OnEndingSignal(int signalNumber) {
  RestoreForEmergency();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnResize(int) { ResizeSeen = 1; }

void OnExit() { RestoreForEmergency(); }

void InstallHandlers() {
  if (HandlersInstalled) return;
  HandlersInstalled = true;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  for (int signalNumber : EndingSignals) sigaction(signalNumber, &action, nullptr);
  action.sa_handler = OnResize;  // no SA_RESTART: a key wait wakes up to repaint
  sigaction(SIGWINCH, &action, nullptr);
  std::atexit(OnExit);
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void EnterRawMode() {
  InstallHandlers();
  if (RawActive || !StdinIsTerminal()) return;
  if (tcgetattr(STDIN_FILENO, &SavedSettings) != 0) return;
  termios raw = SavedSettings;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) RawActive = 1;
}

void SetEmergencyRestore(const std::string& bytes) {
  EmergencyLength = 0;
  const size_t length = bytes.size() < sizeof EmergencyBytes ? bytes.size() : sizeof EmergencyBytes;
  std::memcpy(EmergencyBytes, bytes.data(), length);
  EmergencyLength = static_cast<sig_atomic_t>(length);
}

void LeaveRawMode() {
  EmergencyLength = 0;
  RestoreForEmergency();
}

bool TakeResize() {
  if (!ResizeSeen) return false;
  ResizeSeen = 0;
  return true;
}

void IgnoreInterruptSignal() { signal(SIGINT, SIG_IGN); }

}  // namespace cartola
