/*
 * Implements a console backend whose operations do nothing, except that error and notice lines go
 * to standard error when the opening function chose so.
 */
#include "platform/memory_backend.h"

#include "platform/standard_streams.h"

namespace cartola {

namespace {

struct MemoryBackend final : ConsoleBackend {
  explicit MemoryBackend(bool toStandardError) : ToStandardError(toStandardError) {}
  const bool ToStandardError;  // else a test looks at the screen
  void Paint() override {}
  void PaintIfDue() override {}
  // Reports the end at once and leaves the string untouched, so a caller never blocks here.
  KeyWait ReadKeys(std::string&) override { return KeyWait::EndOfInput; }
  void RingBell() override {}
  void Pause(int) override {}
  void IgnoreBreak() override {}
  // With the flag false the line is dropped; nothing here keeps it for later.
  void ReportError(const std::string& line) override {
    if (ToStandardError) WriteStandardErrorLine(line);
  }
  void ReportNotice(const std::string& line) override {
    if (ToStandardError) WriteStandardErrorLine(line);
  }
  void Finish() override {}
};

}  // namespace

std::unique_ptr<ConsoleBackend> OpenMemoryBackend() { return std::make_unique<MemoryBackend>(false); }

std::unique_ptr<ConsoleBackend> OpenScreenlessBackend() { return std::make_unique<MemoryBackend>(true); }

}  // namespace cartola
