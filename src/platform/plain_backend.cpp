// Plain-text backend: no escape sequence ever; screens are written as UTF-8
// lines; keys come from standard input.
//
// Before each wait for keys the screen is written when it changed since it was
// last written, and once more at the end: a transcript of what a user would
// have seen, so that a question or an error box shown to a script (or to a
// user typing into a program whose output is piped) is never lost. Screens
// are separated by an empty line.
#include <unistd.h>

#include "platform/backends.h"
#include "platform/console.h"
#include "platform/key_input.h"
#include "platform/terminal_mode.h"

namespace cartola {

namespace {

KeyInput PlainInput;
std::string LastWritten;
bool AnyWritten = false;

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

void WriteScreenIfChanged() {
  const std::string screen = ScreenAsPlainText();
  // A screen left empty after one was written adds nothing to read.
  if (AnyWritten && (screen == LastWritten || screen.empty())) return;
  if (AnyWritten) WriteAll(STDOUT_FILENO, "\n");
  WriteAll(STDOUT_FILENO, screen);
  LastWritten = screen;
  AnyWritten = true;
}

}  // namespace

void StartPlainBackend() {
  PlainInput = KeyInput();
  LastWritten.clear();
  AnyWritten = false;
  EnterRawMode();
}

KeyWait ReadPlainKeys(std::string& codes) {
  WriteScreenIfChanged();
  KeyWait wait = ReadKeyInput(PlainInput, codes);
  return wait == KeyWait::Interrupted ? KeyWait::Keys : wait;
}

void FinishPlainBackend() {
  WriteScreenIfChanged();
  LeaveRawMode();
}

}  // namespace cartola
