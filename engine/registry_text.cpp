// Registry text reading.
#include "registry_text.h"

#include <vector>

namespace kv98 {

// Asks for the value's size first, then reads it into a buffer made to fit; if either call fails,
// also because the type is none of those in the flags, the answer is an empty string.
std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* value) {
  DWORD type = 0, size = 0;
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_RT_REG_MULTI_SZ | RRF_NOEXPAND;
  if (RegGetValueW(root, key, value, flags, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  // The size is in bytes; two spare zeros end a string list.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegGetValueW(root, key, value, flags, &type, data.data(), &size) != ERROR_SUCCESS) return {};
  if (type != REG_MULTI_SZ) return data.data();
  std::wstring joined;
  for (const wchar_t* p = data.data(); *p; p += wcslen(p) + 1) {
    if (!joined.empty()) joined += L' ';
    joined += p;
  }
  return joined;
}

}  // namespace kv98
