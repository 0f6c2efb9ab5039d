// Error descriptions through FormatMessage, in the user's language.
#include "error_text.h"

#include <cwchar>

namespace korvane {

// Fetches the system's wording for a failure code, trims its end and falls back to the code in hex
// if nothing remains. Win32ErrorText converts its code to an HRESULT and takes the same path.
std::wstring ErrorText(HRESULT hr) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length != 0 && buffer) text.assign(buffer, length);
  // FormatMessageW allocated this buffer, so it is released here, after the text was copied.
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) {
    wchar_t code[32];
    std::swprintf(code, sizeof(code) / sizeof(code[0]), L"Error 0x%08lX",
                  static_cast<unsigned long>(hr));
    text = code;
  }
  return text;
}

std::wstring Win32ErrorText(unsigned long code) {
  return ErrorText(HRESULT_FROM_WIN32(static_cast<DWORD>(code)));
}

}  // namespace korvane
