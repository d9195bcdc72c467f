// Lists of names in the lines the program writes for people.
#pragma once

#include <string>
#include <vector>

namespace cartola {

// "a", "a and b", "a, b and c" (`lastJoin` " and " or " or ").
std::string ListInProse(const std::vector<std::string>& items, const std::string& lastJoin);

}  // namespace cartola
