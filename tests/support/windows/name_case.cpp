/*
 * Windows normally ignores case in file names, hence the false.
 */
#include "support/name_case.h"

namespace cartola {

bool NamesDifferByCase() { return false; }

}  // namespace cartola
