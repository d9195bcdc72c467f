#include "platform/line_end.h"

namespace cartola {

const char* SystemLineEnd() { return "\n"; }

}  // namespace cartola
