// Writing a whole buffer to a descriptor.
#pragma once

#include <cstddef>

namespace cartola {

// Writes all `size` bytes to `fd`: again when a signal broke the call before
// anything went out, on with the rest after a short write. False when the
// descriptor takes no more (a closed pipe, a full disk).
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace cartola
