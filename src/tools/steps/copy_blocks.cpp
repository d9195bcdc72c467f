#include "tools/steps/copy_blocks.h"

#include <algorithm>

#include "image/image_info.h"

namespace cartola {

namespace {

// As many of `count` bytes as the system copies by itself; 0 where it cannot.
int64_t CopiedInSystem(ByteFile& source, ByteFile& target, int64_t count) {
  int64_t copied = 0;
  return CopyInSystem(source, target, count, copied) ? copied : 0;
}

}  // namespace

int64_t CopyBlocks(ByteFile& source, ByteFile& target, int32_t blockSize, int32_t count) {
  if (count <= 0) return 0;
  return CopyBytes(source, target, int64_t{blockSize} * count, blockSize);
}

int64_t CopyBytes(ByteFile& source, ByteFile& target, int64_t bytes, int32_t blockSize) {
  if (blockSize <= 0 || bytes <= 0) return 0;
  int64_t copied = CopiedInSystem(source, target, bytes);
  // The rest, if any (the source ended early, a failure, no copy in the
  // system), block by block on the same block bounds as the whole.
  int64_t done = copied;
  while (done < bytes) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(blockSize - done % blockSize, bytes - done));
    int32_t delivered = 0;
    ReadBytes(source, TransferBuffer, want, &delivered);
    WriteBytes(target, TransferBuffer, delivered);
    copied += delivered;
    done += want;
  }
  return copied;
}

void CopyToEnd(ByteFile& source, ByteFile& target, int32_t blockSize) {
  CopiedInSystem(source, target, FileSizeOf(source) - source.Position);
  // Then to the end as a read finds it: the file may have grown, and after a
  // failure or without a copy in the system the loop meets what is left.
  while (true) {
    int32_t delivered = 0;
    ReadBytes(source, TransferBuffer, blockSize, &delivered);
    if (delivered <= 0) return;
    int32_t stored = 0;
    WriteBytes(target, TransferBuffer, delivered, &stored);
    if (stored < delivered) {
      // The disk took fewer bytes than it was given: the copy is incomplete,
      // so the failure stays pending and no header is written over it.
      target.Failed = true;
      RecordFileError(DiskFull);
      return;
    }
  }
}

}  // namespace cartola
