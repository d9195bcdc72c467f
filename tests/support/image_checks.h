// Small helpers of the image suites: loading a record, joining byte runs,
// changing bytes of a header, repeating a key.
#pragma once

#include <string>
#include <vector>

#include "image/image_info.h"
#include "support/test_files.h"

namespace cartola {

// LoadImageInfo of `name`, which must succeed; nothing is left pending.
ImageInfo LoadedImage(const std::string& name);

Bytes Concat(Bytes first, const Bytes& second);

// The byte at `At` becomes `Value`.
struct Change {
  int At;
  uint8_t Value;
};
Bytes Changed(Bytes bytes, const std::vector<Change>& changes);

// `key` `count` times over.
std::string Repeat(const std::string& key, int count);

}  // namespace cartola
