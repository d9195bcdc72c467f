// Block copies between two open byte files. The system copies the bytes
// itself where it can; whatever it leaves goes through TransferBuffer.
#pragma once

#include <cstdint>

#include "image/file_services.h"

namespace cartola {

// `count` times: reads up to `blockSize` bytes and writes as many as the read
// delivered. Runs its full count whatever happens; failures stay pending.
// Returns the number of bytes the reads delivered.
int64_t CopyBlocks(ByteFile& source, ByteFile& target, int32_t blockSize, int32_t count);

// `bytes` bytes in blocks of `blockSize`, the last one short where `bytes` is
// no whole number of blocks; otherwise as CopyBlocks.
int64_t CopyBytes(ByteFile& source, ByteFile& target, int64_t bytes, int32_t blockSize);

// Reads up to `blockSize` bytes and writes as many as were read, until a read
// delivers nothing or a write stores fewer bytes than it was given; such a
// short write is left pending as a failure.
void CopyToEnd(ByteFile& source, ByteFile& target, int32_t blockSize);

}  // namespace cartola
