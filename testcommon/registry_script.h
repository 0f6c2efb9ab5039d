// Registration scripts (REGISTRY resources of the module) run through the
// platform's registrar, with "%MODULE%" standing for the module's file path.
#pragma once

#include <windows.h>

#include <string>

namespace testcommon {

// The full file path of a module as GetModuleFileName gives it, however long.
std::wstring ModuleFilePath(HMODULE module);

// The text with every apostrophe doubled, as a quoted string of a script holds it.
std::wstring DoubleApostrophes(const std::wstring& text);

// Runs the REGISTRY resource resourceId of the module file modulePath in
// register (true) or unregister (false) mode.
HRESULT RunRegistryScript(const std::wstring& modulePath, UINT resourceId, bool registering);

}  // namespace testcommon
