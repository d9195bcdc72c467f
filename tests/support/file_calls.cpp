/*
 * Makes the file calls in the sequences a tool uses and returns or checks the error that comes
 * out. The Expect functions take the pending error after each attempt, so a code left by one call
 * cannot pass for the failure of the next.
 */
#include "support/file_calls.h"

#include <gtest/gtest.h>

#include "image/file_services.h"
#include "image/image_info.h"
#include "platform/file_access.h"
#include "support/test_files.h"

namespace cartola {

FileError OpenForWriting(const std::string& name) {
  FileHandle handle;
  FileError error = OpenExistingFile(name, FileAccess::ReadWrite, handle);
  // Closed only when the open gave a handle; the error returned is that of the open.
  if (IsOpen(handle)) FileSystemInUse().Close(handle);
  return error;
}

FileError CreateByReplacing(const std::string& name) {
  FileError error = CheckReplaceable(ResolveFileName(name));
  if (error != FileOk) return error;
  FileHandle handle;
  FileStatus status;
  std::string temporary;
  if ((error = CreateTemporaryFile(name, temporary, handle, status)) != FileOk) return error;
  // The temporary file is closed before it takes the place of the name.
  FileSystemInUse().Close(handle);
  return ReplaceWithFile(temporary, ResolveFileName(name));
}

void ExpectNoFileAt(const std::string& name) {
  SCOPED_TRACE(name);
  for (FileAccess access : {FileAccess::ReadWrite, FileAccess::ReadOnly}) {
    ByteFile file;
    OpenFile(file, name, access);
    EXPECT_FALSE(IsOpen(file));
    EXPECT_NE(TakeFileError(), 0);
  }
  ByteFile created;
  CreateFile(created, name);
  EXPECT_FALSE(IsOpen(created));
  EXPECT_NE(TakeFileError(), 0);
  TextFile text;
  OpenTextFile(text, name);
  EXPECT_NE(TakeFileError(), 0);
  EraseFile(name);
  EXPECT_NE(TakeFileError(), 0);
  // The failed erase must leave the entry there, so a path where nothing exists does not pass.
  EXPECT_TRUE(PathExists(name));
}

void ExpectNoImageAt(const std::string& name) {
  SCOPED_TRACE(name);
  ImageInfo info;
  info.FileName = name;
  const FileError why = LoadImageInfo(info, DefaultImageExtension);
  EXPECT_NE(why, FileOk);
  // A missing file would be refused too, but for the wrong reason.
  EXPECT_NE(why, FileNotFound);
  EXPECT_FALSE(FileErrorPending());
}

}  // namespace cartola
