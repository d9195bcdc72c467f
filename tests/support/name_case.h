// Whether the system's file names differ by case. Where they do not, the
// system finds a name without regard to case by itself and the program
// keeps the name as given, so a stored name's own case is never reported.
#pragma once

namespace cartola {

bool NamesDifferByCase();

}  // namespace cartola
