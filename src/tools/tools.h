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
// The NES 2.0 database: check one image; report on, or repair, the directory.
[[noreturn]] void RunCheckImage(const std::string& fileName);
[[noreturn]] void RunCheckDirectory(const std::string& reportName);
[[noreturn]] void RunRepairDirectory(const std::string& reportName);

}  // namespace cartola
