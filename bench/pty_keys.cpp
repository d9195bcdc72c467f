// Runs a program on a pseudo-terminal of its own, sends it keys one at a
// time and counts the bytes it writes to the terminal in answer to each.
// After each counted key it also sends SIGWINCH, which makes the program
// repaint its whole screen, and counts that repaint: the full repaint of the
// very screen the key produced.
//
//   pty_keys [-c COLS] [-r ROWS] [-q QUIET_MS] [-t TRACE] -k KEYS -- PROG ARGS
//
// KEYS is a comma-separated list of down, up, right, left, enter, space,
// tab, esc or a single literal character, each optionally followed by *N.
// The last key is sent without counting; the program is then expected to end.
// Output lines:
//   start BYTES
//   key NAME BYTES full BYTES
//   exit STATUS
// A cursor position query (ESC [ 6 n) is answered with row 1, column 1.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Key {
  std::string Name;
  std::string Bytes;
};

int Master = -1;
pid_t Child = -1;
FILE* Trace = nullptr;
std::string Tail;  // last bytes seen, to find a query split over two reads

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  if (Child > 0) kill(Child, SIGKILL);
  std::exit(1);
}

std::string BytesOf(const std::string& name) {
  if (name == "down") return "\x1b[B";
  if (name == "up") return "\x1b[A";
  if (name == "right") return "\x1b[C";
  if (name == "left") return "\x1b[D";
  if (name == "enter") return "\r";
  if (name == "space") return " ";
  if (name == "tab") return "\t";
  if (name == "esc") return "\x1b";
  if (name.size() == 1) return name;
  std::fprintf(stderr, "unknown key %s\n", name.c_str());
  std::exit(2);
}

std::vector<Key> ParseKeys(const std::string& list) {
  std::vector<Key> keys;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string token = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int repeat = 1;
    size_t star = token.find('*');
    if (star != std::string::npos && star > 0) {
      repeat = std::atoi(token.c_str() + star + 1);
      token.resize(star);
    }
    for (int i = 0; i < repeat; ++i) keys.push_back({token, BytesOf(token)});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return keys;
}

void Answer(const char* data, ssize_t n) {
  Tail.append(data, n);
  size_t at;
  while ((at = Tail.find("\x1b[6n")) != std::string::npos) {
    if (write(Master, "\x1b[1;1R", 6) != 6) Fail("write");
    Tail.erase(0, at + 4);
  }
  if (Tail.size() > 8) Tail.erase(0, Tail.size() - 8);
}

// Reads until the program has been quiet for `quietMs`; returns the bytes.
long Drain(int quietMs) {
  long total = 0;
  double deadline = Now() + 5000;
  char buffer[65536];
  for (;;) {
    pollfd p = {Master, POLLIN, 0};
    int ready = poll(&p, 1, quietMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program ended (EIO on Linux)
    if (Trace) std::fwrite(buffer, 1, n, Trace);
    Answer(buffer, n);
    total += n;
    if (Now() > deadline) break;
  }
  return total;
}

void Send(const std::string& bytes) {
  if (write(Master, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) Fail("write");
}

void StartChild(char** argv, int cols, int rows) {
  Master = posix_openpt(O_RDWR | O_NOCTTY);
  if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) Fail("posix_openpt");
  const char* slaveName = ptsname(Master);
  if (!slaveName) Fail("ptsname");
  std::string slavePath = slaveName;
  winsize size = {};
  size.ws_col = (unsigned short)cols;
  size.ws_row = (unsigned short)rows;
  if (ioctl(Master, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
  Child = fork();
  if (Child < 0) Fail("fork");
  if (Child == 0) {
    setsid();
    int slave = open(slavePath.c_str(), O_RDWR);
    if (slave < 0) _exit(127);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    close(Master);
    setenv("TERM", "xterm-256color", 0);
    execvp(argv[0], argv);
    _exit(127);
  }
}

int WaitForExit() {
  for (int i = 0; i < 1000; ++i) {
    Drain(10);
    int status = 0;
    pid_t done = waitpid(Child, &status, WNOHANG);
    if (done == Child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  kill(Child, SIGKILL);
  waitpid(Child, nullptr, 0);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int cols = 80, rows = 25, quiet = 150;
  std::string keyList;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) break;
    std::string a = argv[i];
    if (a == "-c")
      cols = std::atoi(argv[i + 1]);
    else if (a == "-r")
      rows = std::atoi(argv[i + 1]);
    else if (a == "-q")
      quiet = std::atoi(argv[i + 1]);
    else if (a == "-k")
      keyList = argv[i + 1];
    else if (a == "-t")
      Trace = std::fopen(argv[i + 1], "wb");
  }
  if (i >= argc - 1 || keyList.empty()) {
    std::fprintf(stderr, "usage: pty_keys [-c C] [-r R] [-q MS] [-t TRACE] -k KEYS -- PROG ARGS\n");
    return 2;
  }
  std::vector<Key> keys = ParseKeys(keyList);
  StartChild(argv + i + 1, cols, rows);

  std::printf("start %ld\n", Drain(quiet * 2));
  for (size_t k = 0; k + 1 < keys.size(); ++k) {
    Send(keys[k].Bytes);
    long diff = Drain(quiet);
    kill(Child, SIGWINCH);
    long full = Drain(quiet);
    std::printf("key %s %ld full %ld\n", keys[k].Name.c_str(), diff, full);
  }
  Send(keys.back().Bytes);
  std::printf("exit %d\n", WaitForExit());
  if (Trace) std::fclose(Trace);
  return 0;
}
