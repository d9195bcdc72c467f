/*
 * Converts with two system calls each way, the first to learn the length and the second to fill a
 * string of that size.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <cwchar>

namespace cartola {

bool Utf8ToWide(const std::string& text, std::wstring& wide) {
  wide.clear();
  // The system call fails on a length of zero, which would look like invalid text below.
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length);
  return true;
}

std::string WideToUtf8(const wchar_t* wide, int length) {
  // The count leaves out the terminating null, so it does not end up in the result.
  if (length < 0) length = static_cast<int>(std::wcslen(wide));
  if (length == 0) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, &text[0], size, nullptr, nullptr);
  return text;
}

}  // namespace cartola
