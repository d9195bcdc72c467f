/*
 * Adds the handles open in the living memory file system to the system's own count.
 */
#include "support/open_files.h"

#include "support/memory_file_system.h"

namespace cartola {

int OpenHandleCount() {
  const MemoryFileSystem* memory = MemoryFileSystem::Current();
  return SystemHandleCount() + (memory ? memory->OpenHandleCount() : 0);
}

}  // namespace cartola
