// The program started with CreateProcessW, its streams on files.
#include "support/program_run.h"

#include <windows.h>

#include <filesystem>

namespace cartola {

namespace {

// The text is read as UTF-8 whatever the system's code page is.
std::wstring Wide(const std::string& text) { return std::filesystem::u8path(text).wstring(); }

// One argument as the program's start-up code splits the command line:
// quoted, with the backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: two of them before a quote become five, but
    // before a letter they stay two.
    line.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += ch;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

HANDLE InheritedFile(const std::string& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, which the child needs besides the inherit flag of
  // CreateProcessW. The caller closes the handle.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramOutcome RunProgram(const std::string& directory, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& input) {
  const std::string streams = PrepareStreams(input);
  std::wstring line;
  AppendQuoted(line, Wide(program));
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(line, Wide(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritedFile(streams + "/in", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = InheritedFile(streams + "/out", GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = InheritedFile(streams + "/err", GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  int exitCode = -1;
  // CreateProcessW may write into the command line, hence the writable buffer. If the start fails,
  // the exit code stays -1.
  if (CreateProcessW(Wide(program).c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, Wide(directory).c_str(),
                     &startup, &process)) {
    // No time limit applies here. As the streams are files, the program cannot block on a full
    // pipe meanwhile.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) exitCode = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  // These handles do not share deletion, so the files could not be removed while they are open.
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  return CollectStreams(streams, exitCode);
}

}  // namespace cartola
