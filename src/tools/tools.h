// The entries of the tools; none returns, each ends the program.
#pragma once

#include <string>

namespace cartola {

[[noreturn]] void RunView();
[[noreturn]] void RunEdit(const std::string& fileName);
[[noreturn]] void RunConvert();
[[noreturn]] void RunSplit();
[[noreturn]] void RunJoin();
[[noreturn]] void RunSaveHeader();
[[noreturn]] void RunLoadHeader();
[[noreturn]] void RunDetailedList();
[[noreturn]] void RunSimpleList();

}  // namespace cartola
