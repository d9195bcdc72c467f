// Times several commands side by side: every round runs each command once,
// the starting command rotating from round to round so that none is always
// first, and the figures are medians over the rounds. Peak resident memory
// of each run comes from wait4.
//
//   bench_time [-n ROUNDS] [-w WARMUP] [-r RESULTS] GROUP [:: GROUP ...]
//   GROUP: -l LABEL [-C DIR] [-i STDIN] [-o STDOUT|-p] [-x FILE]... -- PROGRAM ARGS...
//
// -o writes the command's output to a file, -p to a pipe that is drained
// (so the command sees a pipe, not a terminal); by default the output is
// inherited. -x names a file (relative to DIR) that is removed before every
// run, outside the timing, so that the run creates it afresh. Results, one line per group:
//   LABEL MEDIAN_MS MIN_MS MAX_MS MEDIAN_RSS_KB MAX_RSS_KB BAD_EXITS
// and in RESULTS.rounds each run's time, round by round: LABEL MS MS ...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string Label;
  std::string Dir;
  std::string Input = "/dev/null";
  std::string Output;  // empty: inherit
  bool Piped = false;
  std::vector<std::string> Argv;
  std::vector<std::string> Removed;
  std::vector<double> Millis;
  std::vector<long> RssKb;
  int BadExits = 0;
};

struct Run {
  double Millis = 0;
  long RssKb = 0;
  bool Ok = false;
};

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: bench_time [-n N] [-w W] [-r FILE] -l LABEL [-C DIR] "
               "[-i IN] [-o OUT|-p] [-x FILE] -- PROG ARGS [:: ...]\n");
  std::exit(2);
}

void RedirectOrDie(const std::string& path, int flags, int target) {
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0 || dup2(fd, target) < 0) {
    std::perror(path.c_str());
    _exit(127);
  }
  close(fd);
}

[[noreturn]] void StartChild(const Command& cmd, int pipeWrite) {
  if (!cmd.Dir.empty() && chdir(cmd.Dir.c_str()) != 0) {
    std::perror(cmd.Dir.c_str());
    _exit(127);
  }
  RedirectOrDie(cmd.Input, O_RDONLY, 0);
  if (cmd.Piped) {
    dup2(pipeWrite, 1);
    close(pipeWrite);
  } else if (!cmd.Output.empty()) {
    RedirectOrDie(cmd.Output, O_WRONLY | O_CREAT | O_TRUNC, 1);
  }
  std::vector<char*> argv;
  for (const std::string& a : cmd.Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  std::perror(argv[0]);
  _exit(127);
}

void RemoveOutputs(const Command& cmd) {
  for (const std::string& name : cmd.Removed) {
    std::string path = cmd.Dir.empty() || name[0] == '/' ? name : cmd.Dir + "/" + name;
    unlink(path.c_str());
  }
}

Run RunOnce(const Command& cmd) {
  RemoveOutputs(cmd);
  int fds[2] = {-1, -1};
  if (cmd.Piped && pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  Run run;
  double start = Now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    if (cmd.Piped) close(fds[0]);
    StartChild(cmd, fds[1]);
  }
  if (cmd.Piped) {
    close(fds[1]);
    char buffer[65536];
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
    close(fds[0]);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.Millis = Now() - start;
  run.RssKb = usage.ru_maxrss;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  if (n == 0) return T();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Parses one group starting at argv[i]; leaves i after its "::" or at the end.
Command ParseGroup(int argc, char** argv, int& i) {
  Command cmd;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "-l")
      cmd.Label = value();
    else if (a == "-C")
      cmd.Dir = value();
    else if (a == "-i")
      cmd.Input = value();
    else if (a == "-o")
      cmd.Output = value();
    else if (a == "-p")
      cmd.Piped = true;
    else if (a == "-x")
      cmd.Removed.push_back(value());
    else if (a == "--") {
      ++i;
      break;
    } else
      Usage();
  }
  for (; i < argc && std::strcmp(argv[i], "::") != 0; ++i) cmd.Argv.push_back(argv[i]);
  if (i < argc) ++i;
  if (cmd.Label.empty() || cmd.Argv.empty()) Usage();
  return cmd;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7, warmup = 1;
  std::string results;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && std::strcmp(argv[i], "-l") != 0; i += 2) {
    if (i + 1 >= argc) Usage();
    std::string a = argv[i];
    if (a == "-n")
      rounds = std::atoi(argv[i + 1]);
    else if (a == "-w")
      warmup = std::atoi(argv[i + 1]);
    else if (a == "-r")
      results = argv[i + 1];
    else
      Usage();
  }
  std::vector<Command> commands;
  while (i < argc) commands.push_back(ParseGroup(argc, argv, i));
  if (commands.empty() || rounds < 1) Usage();

  for (int w = 0; w < warmup; ++w)
    for (const Command& cmd : commands) RunOnce(cmd);
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < commands.size(); ++k) {
      Command& cmd = commands[(k + r) % commands.size()];
      Run run = RunOnce(cmd);
      cmd.Millis.push_back(run.Millis);
      cmd.RssKb.push_back(run.RssKb);
      if (!run.Ok) ++cmd.BadExits;
    }
  }

  FILE* out = results.empty() ? stdout : std::fopen(results.c_str(), "w");
  if (!out) {
    std::perror(results.c_str());
    return 1;
  }
  for (const Command& cmd : commands) {
    std::fprintf(out, "%s %.3f %.3f %.3f %ld %ld %d\n", cmd.Label.c_str(), Median(cmd.Millis),
                 *std::min_element(cmd.Millis.begin(), cmd.Millis.end()),
                 *std::max_element(cmd.Millis.begin(), cmd.Millis.end()), Median(cmd.RssKb),
                 *std::max_element(cmd.RssKb.begin(), cmd.RssKb.end()), cmd.BadExits);
  }
  if (out != stdout) std::fclose(out);
  // Beside the results, every run's time in round order, so that two
  // commands can be compared round by round (runs close in time).
  if (!results.empty()) {
    FILE* rounds = std::fopen((results + ".rounds").c_str(), "w");
    if (!rounds) {
      std::perror(results.c_str());
      return 1;
    }
    for (const Command& cmd : commands) {
      std::fprintf(rounds, "%s", cmd.Label.c_str());
      for (double ms : cmd.Millis) std::fprintf(rounds, " %.3f", ms);
      std::fprintf(rounds, "\n");
    }
    std::fclose(rounds);
  }
  return 0;
}
