// Plain-text backend: no escape sequence ever; the final screen is written as
// UTF-8 lines at the end; keys come from standard input.
#include <unistd.h>

#include "platform/backends.h"
#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/terminal_mode.h"

namespace {

KeyInput PlainInput;

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

void StartPlainBackend() {
  PlainInput = KeyInput();
  EnterRawMode();
}

KeyWait ReadPlainKeys(std::string& codes) {
  KeyWait wait = ReadKeyInput(PlainInput, codes);
  return wait == KeyWait::Interrupted ? KeyWait::Keys : wait;
}

void FinishPlainBackend() {
  WriteAll(STDOUT_FILENO, ScreenAsPlainText());
  LeaveRawMode();
}
