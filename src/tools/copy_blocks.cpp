#include "tools/copy_blocks.h"

#include "image/image_info.h"

namespace cartola {

int64_t CopyBlocks(ByteFile& source, ByteFile& target, int32_t blockSize, int32_t count) {
  int64_t copied = 0;
  for (int32_t block = 0; block < count; ++block) {
    int32_t delivered = 0;
    ReadBytes(source, TransferBuffer, blockSize, &delivered);
    WriteBytes(target, TransferBuffer, delivered);
    copied += delivered;
  }
  return copied;
}

void CopyToEnd(ByteFile& source, ByteFile& target, int32_t blockSize) {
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
