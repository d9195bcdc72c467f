// The plain-text backend, seen from outside: a small program run with its
// output piped and its keys from a file or from nothing at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/test_files.h"

namespace cartola {

namespace {

const std::string Demo = std::string(CARTOLA_TEST_PROGRAMS_DIR) + "/msgbox_demo";
const std::string FullScreenDemo = std::string(CARTOLA_TEST_PROGRAMS_DIR) + "/full_screen_demo";

// Runs the demo with `stdinRedirect` (a shell redirection) and returns its output.
std::string RunDemo(const std::string& flags, const std::string& stdinRedirect) {
  const std::string command = "'" + Demo + "' " + flags + " " + stdinRedirect;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char chunk[4096];
  size_t count = 0;
  while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, count);
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

std::string RunDemoWithKeys(const std::string& flags, const std::string& keys) {
  TempDir dir;
  WriteFileBytes("keys", Bytes(keys.begin(), keys.end()));
  return RunDemo(flags, "< keys");
}

// The output is the screen with the box, written when the box waited for its
// key, then the final screen without it.
void ExpectPlainScreen(const std::string& out, const std::string& answer) {
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find(" \n"), std::string::npos);  // trailing blanks trimmed
  EXPECT_EQ(out.substr(0, 15), "Behind the box\n");
  const size_t finalScreen = out.rfind("Behind the box\n");
  ASSERT_NE(finalScreen, 0u);
  EXPECT_EQ(out.substr(finalScreen - 1, 1), "\n");  // screens apart by an empty line
  const std::string boxScreen = out.substr(0, finalScreen);
  EXPECT_NE(boxScreen.find(" Demo Question "), std::string::npos);
  EXPECT_NE(boxScreen.find(" Is this box drawn"), std::string::npos);
  const std::string last = "Answer: button " + answer + "\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);                 // ends at the last row holding text
  EXPECT_EQ(out.find("Demo Question", finalScreen), std::string::npos);  // the closed box is gone
}

TEST(PlainBackend, KeysFromStandardInputAnswerTheBox) {
  const struct {
    const char* Flags;
    std::string Keys;
    const char* Answer;
  } cases[] = {
      {"3", "\r", "2"},       {"3", "\x1b[D\r", "1"},  // Left, Enter
      {"3", "\x1b[Z\n", "1"},                          // Shift-Tab, LF as Enter
      {"3", "xyz", "1"},                               // input ends: Esc, which chooses Yes here
      {"19", "", "2"},                                 // 13h: Esc chooses No
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    ExpectPlainScreen(RunDemoWithKeys(c.Flags, c.Keys), c.Answer);
  }
}

TEST(PlainBackend, WithoutAnyInputEveryKeyIsEsc) {
  ExpectPlainScreen(RunDemo("3", "< /dev/null"), "1");
  ExpectPlainScreen(RunDemo("3", "<&-"), "1");
}

// Starts `program` with standard output into the write end of `pipeFds` and
// no input; the write end is closed here.
pid_t StartWritingInto(const std::string& program, int pipeFds[2]) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  return pid;
}

bool WaitUntilHolding(int readFd, int bytes) {
  for (int tries = 0; tries < 500; ++tries) {
    int waiting = 0;
    if (ioctl(readFd, FIONREAD, &waiting) == 0 && waiting >= bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string ReadToEnd(int fd) {
  std::string out;
  char chunk[4096];
  ssize_t count = 0;
  while ((count = read(fd, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(count));
  return out;
}

// A window resize (SIGWINCH, whose handler does not restart calls) breaks a
// write blocked on a full pipe, first after part of the screen went out,
// then before any of the rest did. The screen still arrives whole.
TEST(PlainBackend, ResizeWhileThePipeIsFullLosesNoOutput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int capacity = 4096;
  if (fcntl(fds[0], F_SETPIPE_SZ, capacity) != capacity) GTEST_SKIP() << "no small pipe here";
  const pid_t pid = StartWritingInto(FullScreenDemo, fds);
  // The screen is larger than the pipe: once the pipe is full the program
  // is blocked in its write.
  const bool full = WaitUntilHolding(fds[0], capacity);
  for (int i = 0; full && i < 3; ++i) {
    kill(pid, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string out = ReadToEnd(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(full);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string row;
  for (int column = 1; column <= 80; ++column) row += "\u2550";
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += row + "\n";
  ASSERT_EQ(out.size(), screen.size());
  EXPECT_EQ(out, screen);
}

}  // namespace

}  // namespace cartola
