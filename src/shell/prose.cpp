/*
 * Puts commas between the items and lastJoin before the last; an empty list gives an empty string.
 */
#include "shell/prose.h"

namespace cartola {

std::string ListInProse(const std::vector<std::string>& items, const std::string& lastJoin) {
  std::string text;
  for (size_t index = 0; index < items.size(); ++index) {
    if (index > 0) text += index + 1 == items.size() ? lastJoin : ", ";
    text += items[index];
  }
  return text;
}

}  // namespace cartola
