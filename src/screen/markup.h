// Text with four-character colour codes such as |Wh| that switch the foreground.
#pragma once

#include <string>

namespace cartola {

void WriteMarkup(const std::string& text);
void WriteMarkupLn(const std::string& text);

}  // namespace cartola
