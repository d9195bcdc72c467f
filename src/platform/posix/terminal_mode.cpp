// termios raw mode, the signal handlers that undo it, and the stop and
// continue of Ctrl-Z.
#include "platform/posix/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/temporary_files.h"

namespace cartola {

namespace {

termios SavedSettings;
volatile sig_atomic_t RawActive = 0;
volatile sig_atomic_t ResizeSeen = 0;
volatile sig_atomic_t ContinueSeen = 0;
char EmergencyBytes[256];
volatile sig_atomic_t EmergencyLength = 0;
bool HandlersInstalled = false;

const int EndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];
// What each ending signal did before the handlers came: a handler of the
// host's (a test framework's crash report) gets the signal after ours.
struct sigaction ActionsBefore[EndingSignalCount];

// The raw form of `settings`: no echo, no line editing, no translation, and
// of the signal keys only the suspend key (Ctrl-Z), so that the terminal
// stops the program as it stops any other; Ctrl-C and Ctrl-\ come in as keys.
termios RawFrom(const termios& settings) {
  termios raw = settings;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Saves the terminal's settings and makes them raw. Async-signal-safe.
void MakeRaw() {
  if (tcgetattr(STDIN_FILENO, &SavedSettings) != 0) return;
  const termios raw = RawFrom(SavedSettings);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) RawActive = 1;
}

void WriteEmergencyBytes() {
  if (EmergencyLength <= 0) return;
  ssize_t ignored = write(STDOUT_FILENO, EmergencyBytes, static_cast<size_t>(EmergencyLength));
  (void)ignored;
}

// Async-signal-safe: only write, tcflush and tcsetattr.
void RestoreForEmergency() {
  WriteEmergencyBytes();
  EmergencyLength = 0;
  if (RawActive) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedSettings);
    RawActive = 0;
  }
}

// Ctrl-Z, or SIGTSTP from elsewhere: the terminal is given back as at an
// end (its modes, colours and cursor, the cursor below the picture), the
// process stops by the default action, and once continued the raw mode
// comes back and the next paint places and draws the picture whole.
void OnStop(int) {
  const int savedErrno = errno;
  const bool wasRaw = RawActive != 0;
  WriteEmergencyBytes();
  if (wasRaw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedSettings);
    RawActive = 0;
  }
  struct sigaction stop;
  struct sigaction handler;
  std::memset(&stop, 0, sizeof stop);
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &handler);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the process stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &handler, nullptr);
  if (wasRaw) MakeRaw();
  ContinueSeen = 1;
  errno = savedErrno;
}

int HoldDepth = 0;  // holds of the ending signals not yet released

void RemoveTemporaryFile(const char* name) { unlink(name); }

void OnEndingSignal(int signalNumber) {
  RestoreForEmergency();
  ForEachTemporaryFile(RemoveTemporaryFile);
  struct sigaction next;
  std::memset(&next, 0, sizeof next);
  sigemptyset(&next.sa_mask);
  next.sa_handler = SIG_DFL;
  for (size_t i = 0; i < EndingSignalCount; ++i) {
    const bool handled = (ActionsBefore[i].sa_flags & SA_SIGINFO) != 0 ||
                         (ActionsBefore[i].sa_handler != SIG_DFL && ActionsBefore[i].sa_handler != SIG_IGN);
    if (EndingSignals[i] == signalNumber && handled) next = ActionsBefore[i];
  }
  sigaction(signalNumber, &next, nullptr);
  raise(signalNumber);
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : EndingSignals) sigaddset(&set, signalNumber);
  return set;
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
  for (size_t i = 0; i < EndingSignalCount; ++i) sigaction(EndingSignals[i], &action, &ActionsBefore[i]);
  action.sa_handler = OnResize;  // no SA_RESTART: a key wait wakes up to repaint
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnStop;
  sigaction(SIGTSTP, &action, nullptr);
  std::atexit(OnExit);
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

// The handlers wait until there is something to undo (a temporary file, the
// terminal's modes or its picture settings): until then a signal's own action
// ends the run just as well, and a short run spends no calls on them.
void PrepareEndingSignals() { signal(SIGXFSZ, SIG_IGN); }

// The crash signals stay deliverable: one raised while held would not wait.
// Holds nest: the signals come again with the last release.
void HoldEndingSignals() {
  InstallHandlers();
  if (HoldDepth++ > 0) return;
  sigset_t set = EndingSignalSet();
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&set, crash);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void ReleaseEndingSignals() {
  if (HoldDepth == 0 || --HoldDepth > 0) return;
  const sigset_t set = EndingSignalSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void EnterRawMode() {
  InstallHandlers();
  if (RawActive || !StdinIsTerminal()) return;
  MakeRaw();
}

void SetEmergencyRestore(const std::string& bytes) {
  InstallHandlers();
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

bool TakeContinue() {
  if (!ContinueSeen) return false;
  ContinueSeen = 0;
  return true;
}

void IgnoreInterruptSignal() { signal(SIGINT, SIG_IGN); }

}  // namespace cartola
