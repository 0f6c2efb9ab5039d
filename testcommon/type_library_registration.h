// Registration of a module's type library: from the module's own TYPELIB
// resource, else from a ".tlb" file beside it.
#pragma once

#include <windows.h>

#include <string>

namespace testcommon {

// The path with its file extension (from the last "." of the file name on)
// replaced by ".tlb"; ".tlb" appended when the file name has none.
std::wstring TypeLibraryFilePath(const std::wstring& modulePath);

// The path cut right after its last "\", "/" or ":" (empty when it has none).
std::wstring HelpDirectoryOf(const std::wstring& path);

// Loads the type library from modulePath (or its ".tlb" file) and registers
// it under the path it came from, with the help directory of that path.
HRESULT RegisterModuleTypeLibrary(const std::wstring& modulePath);

}  // namespace testcommon
