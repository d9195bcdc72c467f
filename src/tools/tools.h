// The entries of the tools; none returns, each ends the program. Each takes
// the names it works on from the command line the dispatcher parsed.
#pragma once

#include <string>
#include <vector>

namespace cartola {

[[noreturn]] void RunView(const std::string& fileName);
[[noreturn]] void RunEdit(const std::string& fileName);
[[noreturn]] void RunConvert(const std::string& fileName);
[[noreturn]] void RunSplit(const std::string& fileName);
[[noreturn]] void RunJoin(const std::string& fileName);
[[noreturn]] void RunSaveHeader(const std::string& fileName);
[[noreturn]] void RunLoadHeader(const std::string& fileName, const std::string& headerName);
// `sevenBit`: the list's lines in 7-bit ASCII, not with box-drawing characters.
[[noreturn]] void RunDetailedList(const std::string& listName, bool sevenBit);
[[noreturn]] void RunSimpleList(const std::string& listName, bool sevenBit);
// The NES 2.0 database: check one image; report on, or repair, the directory.
[[noreturn]] void RunCheckImage(const std::string& fileName);
// The walks check every image of `folder` ("" the current one) and below.
[[noreturn]] void RunCheckDirectory(const std::string& reportName, const std::string& folder);
[[noreturn]] void RunRepairDirectory(const std::string& reportName, const std::string& folder);
[[noreturn]] void RunRepairDirectoryInesOne(const std::string& reportName, const std::string& folder);
// The facts of every named file, one JSON line each on standard output.
[[noreturn]] void RunImageFacts(const std::vector<std::string>& fileNames);

}  // namespace cartola
