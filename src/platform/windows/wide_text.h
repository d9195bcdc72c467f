// UTF-8, the program's text, to and from UTF-16, the text of the Win32 calls.
#pragma once

#include <string>

namespace cartola {

// False when `text` is no valid UTF-8 (no file can have such a name here).
bool Utf8ToWide(const std::string& text, std::wstring& wide);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(const wchar_t* wide, int length = -1);

}  // namespace cartola
