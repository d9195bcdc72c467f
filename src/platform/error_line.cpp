#include "platform/standard_streams.h"
#include "platform/utf8.h"

namespace cartola {

std::string StandardErrorLine(const std::string& message) {
  std::string line = message;
  for (char& ch : line) {
    if (ch == '\r') ch = ' ';
  }
  return "cartola: " + PrintableUtf8(line);
}

}  // namespace cartola
