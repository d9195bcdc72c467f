#include "platform/memory_backend.h"

namespace cartola {

namespace {

struct MemoryBackend final : ConsoleBackend {
  void Paint() override {}
  void PaintIfDue() override {}
  KeyWait ReadKeys(std::string&) override { return KeyWait::EndOfInput; }
  void RingBell() override {}
  void Pause(int) override {}
  void IgnoreBreak() override {}
  void ReportError(const std::string&) override {}  // a test looks at the screen
  void ReportNotice(const std::string&) override {}
  void Finish() override {}
};

}  // namespace

std::unique_ptr<ConsoleBackend> OpenMemoryBackend() { return std::make_unique<MemoryBackend>(); }

}  // namespace cartola
