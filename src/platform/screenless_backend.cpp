// Screenless backend: screen memory is never shown, the terminal's modes are
// never touched and no key is read (every key answers Esc), so nothing but
// the tool's own output reaches standard output. Ctrl-C ends the run as it
// ends any other filter. With no screen to show an error, each error line
// goes to standard error, terminal or not.
#include "platform/screenless_backend.h"

#include "platform/standard_streams.h"

namespace cartola {

namespace {

struct ScreenlessBackend final : ConsoleBackend {
  void Paint() override {}
  void PaintIfDue() override {}
  KeyWait ReadKeys(std::string&) override { return KeyWait::EndOfInput; }
  void RingBell() override {}
  void Pause(int) override {}
  void IgnoreBreak() override {}
  void ReportError(const std::string& line) override { WriteStandardErrorLine(line); }
  void Finish() override {}
};

}  // namespace

std::unique_ptr<ConsoleBackend> OpenScreenlessBackend() { return std::make_unique<ScreenlessBackend>(); }

}  // namespace cartola
