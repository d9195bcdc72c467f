// Plain-text backend: no escape sequence ever; screens are written as UTF-8
// lines; keys come from standard input as they come. The terminal's modes are
// never touched: when standard input is a terminal while standard output is
// a pipe, a pager at the other end of the pipe owns that terminal.
//
// Before each wait for keys the screen is written when it changed since it was
// last written, and once more at the end: a transcript of what a user would
// have seen, so that a question or an error box shown to a script (or to a
// user typing into a program whose output is piped) is never lost. Screens
// are separated by an empty line.
#include "platform/plain_backend.h"

#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/raw_mode.h"
#include "platform/standard_streams.h"

namespace cartola {

namespace {

struct PlainBackend final : ConsoleBackend {
  KeyInput Input;
  std::string LastWritten;
  bool AnyWritten = false;

  // Writes the screen when it changed since it was last written.
  void Paint() override {
    const std::string screen = ScreenAsPlainText();
    // A screen left empty after one was written adds nothing to read.
    if (AnyWritten && (screen == LastWritten || screen.empty())) return;
    if (AnyWritten) WriteStandardOutput("\n");
    WriteStandardOutput(screen);
    LastWritten = screen;
    AnyWritten = true;
  }

  void PaintIfDue() override {}
  KeyWait ReadKeys(std::string& codes) override { return ReadKeyInput(Input, codes); }
  void RingBell() override {}
  void Pause(int) override {}
  void IgnoreBreak() override { IgnoreInterruptSignal(); }
  void ReportError(const std::string& line) override { WriteStandardErrorLine(line); }

  void Finish() override {}
};

}  // namespace

std::unique_ptr<ConsoleBackend> OpenPlainBackend() { return std::make_unique<PlainBackend>(); }

}  // namespace cartola
