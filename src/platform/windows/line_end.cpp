/*
 * Gives callers the CR LF pair that ends Windows lines.
 */
#include "platform/line_end.h"

namespace cartola {

const char* SystemLineEnd() { return "\r\n"; }

}  // namespace cartola
