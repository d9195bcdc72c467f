// The program started with fork and exec, its streams on files.
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cartola {

namespace {

// For the child alone: a failure leaves through _exit, which does not run the exit handlers or
// flush the stdio buffers copied from the parent.
void RedirectChild(const std::string& path, int flags, int stream) {
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0 || dup2(fd, stream) < 0) _exit(126);
  close(fd);
}

}  // namespace

ProgramOutcome RunProgram(const std::string& directory, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& input) {
  const std::string streams = PrepareStreams(input);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // execv finds the end of the arguments by this null; the pointers before it borrow from
  // `program` and `arguments`.
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    RedirectChild(streams + "/in", O_RDONLY, STDIN_FILENO);
    RedirectChild(streams + "/out", O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    RedirectChild(streams + "/err", O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails, since a successful one does not return.
    _exit(127);
  }
  int status = 0;
  int exitCode = -1;
  // A failed fork or a child killed by a signal leaves -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
  return CollectStreams(streams, exitCode);
}

}  // namespace cartola
