// Standard output and standard error through the Win32 handles. A stream is
// a terminal when it is a console.
#include <windows.h>

#include "platform/standard_streams.h"
#include "platform/windows/console_mode.h"

namespace cartola {

namespace {

// Text of the first failed write on either stream; empty while none has failed. Nothing here
// clears it, so StandardStreamFailure keeps reporting it.
std::string Failure;

std::string FailureText(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return "Broken pipe";
    case ERROR_INVALID_HANDLE: return "Bad file descriptor";
    default: return "system error " + std::to_string(error);
  }
}

// Returns nothing: a failure drops the rest of the bytes and leaves its reason in Failure, unless
// an earlier one is there.
void WriteAll(DWORD stream, const std::string& bytes) {
  const HANDLE handle = GetStdHandle(stream);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so longer text goes out in pieces of at most 1 GiB.
    const DWORD want = static_cast<DWORD>(bytes.size() - done < (1u << 30) ? bytes.size() - done : (1u << 30));
    if (!WriteFile(handle, bytes.data() + done, want, &written, nullptr) || written == 0) {
      if (Failure.empty()) Failure = FailureText(written == 0 ? GetLastError() : 0);
      return;
    }
    // A write may take fewer bytes than asked; the next round goes on after them.
    done += written;
  }
}

}  // namespace

bool StandardOutputIsTerminal() { return StreamIsConsole(STD_OUTPUT_HANDLE); }

bool StandardErrorIsTerminal() { return StreamIsConsole(STD_ERROR_HANDLE); }

void WriteStandardOutput(const std::string& bytes) { WriteAll(STD_OUTPUT_HANDLE, bytes); }

void WriteStandardErrorLine(const std::string& line) { WriteAll(STD_ERROR_HANDLE, line + "\n"); }

std::string StandardStreamFailure() { return Failure; }

}  // namespace cartola
