// Small helpers of the image suites: loading a record, joining byte runs,
// repeating a key.
#pragma once

#include <string>

#include "image/image_info.h"
#include "support/test_files.h"

namespace cartola {

// LoadImageInfo of `name`, which must succeed; nothing is left pending.
ImageInfo LoadedImage(const std::string& name);

Bytes Concat(Bytes first, const Bytes& second);

// `key` `count` times over.
std::string Repeat(const std::string& key, int count);

}  // namespace cartola
