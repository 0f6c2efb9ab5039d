// Code page conversions through the platform's own.
#include "utf8_text.h"

namespace korvane {

// Converts text in two calls each way: the first measures, the second fills a string of exactly
// that size. The length is passed explicitly, so embedded zeros are converted too and no
// terminator is counted. Empty input returns early, since the platform refuses a length of 0; a
// failed measurement also gives an empty string.
std::string ToCodePage(const std::wstring& text, UINT codePage) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FromCodePage(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, out.data(), n);
  return out;
}

}  // namespace korvane
