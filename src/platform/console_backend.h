// What the console asks of whatever shows its screen and supplies its keys:
// a terminal, plain text at the end of the run, or nothing at all in tests.
// One backend serves the whole run; ChooseConsoleBackend picks it at start.
#pragma once

#include <memory>
#include <string>

namespace cartola {

// Outcome of waiting for keys.
enum class KeyWait { Keys, Interrupted, EndOfInput };

struct ConsoleBackend {
  virtual ~ConsoleBackend() = default;

  // Shows the screen as it is now; called before every wait for keys.
  virtual void Paint() = 0;
  // Shows the screen when it was last shown a few tens of ms ago.
  virtual void PaintIfDue() = 0;
  // Waits for keys and appends their PC codes to `codes` (possibly none yet).
  virtual KeyWait ReadKeys(std::string& codes) = 0;
  // A bell byte was written.
  virtual void RingBell() = 0;
  virtual void Pause(int milliseconds) = 0;
  // Ctrl-C and Ctrl-Break are never taken as a request to stop.
  virtual void IgnoreBreak() = 0;
  // The run ends in an error: tells a script that reads standard error,
  // when standard output or standard error is not a terminal. By default
  // `line` goes to standard error unless that is a terminal, where the
  // screen shows the error already.
  virtual void ReportError(const std::string& line);
  // A line for standard error that the screen does not say (what the run
  // left out), given once the terminal is given back, so that it stands
  // below the final screen. By default it goes to standard error.
  virtual void ReportNotice(const std::string& line);
  // Gives the terminal back once the final screen is shown. Called once,
  // right after a last Paint.
  virtual void Finish() = 0;
};

// The backend for the real program, chosen by what it runs on.
std::unique_ptr<ConsoleBackend> ChooseConsoleBackend();

}  // namespace cartola
