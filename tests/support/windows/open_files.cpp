// The process's open handles, as the system counts them.
#include "support/open_files.h"

#include <windows.h>

namespace cartola {

int SystemHandleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

}  // namespace cartola
