// Reads one registry value as text: REG_SZ / REG_EXPAND_SZ as stored, the
// strings of a REG_MULTI_SZ joined by a blank; empty when absent.
#pragma once

#include <windows.h>

#include <string>

namespace kv98 {

std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* value);

}  // namespace kv98
