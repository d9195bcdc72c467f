/*
 * Builds inputs for image tests and loads image records, working on copies so that the caller's
 * bytes stay as they were.
 */
#include "support/image_checks.h"

#include <gtest/gtest.h>

#include "image/file_services.h"

namespace cartola {

ImageInfo LoadedImage(const std::string& name) {
  ImageInfo info;
  info.FileName = name;
  EXPECT_EQ(LoadImageInfo(info, DefaultImageExtension), FileOk) << name;
  TakeFileError();
  return info;
}

Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes Changed(Bytes bytes, const std::vector<Change>& changes) {
  // Changes apply in order, so the last one for an offset wins. Each offset must lie inside the
  // bytes.
  for (const Change& change : changes) bytes[static_cast<size_t>(change.At)] = change.Value;
  return bytes;
}

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

}  // namespace cartola
