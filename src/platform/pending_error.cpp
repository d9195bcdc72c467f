#include "platform/pending_error.h"

namespace cartola {

namespace {
thread_local int pendingCode = 0;  // each thread's own: a loader may read beside the walk
}  // namespace

int TakeFileError() {
  int code = pendingCode;
  pendingCode = 0;
  return code;
}

bool FileErrorPending() { return pendingCode != 0; }

void RecordFileError(int code) {
  if (code != 0) pendingCode = code;
}

}  // namespace cartola
