// Hands a text to a COM caller as a new BSTR (the caller frees it).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace kv98 {

inline HRESULT ReturnBstr(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kv98
