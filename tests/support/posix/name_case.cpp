/*
 * Answers for POSIX systems, where names that differ only by case name different files.
 */
#include "support/name_case.h"

namespace cartola {

bool NamesDifferByCase() { return true; }

}  // namespace cartola
