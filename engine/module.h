// Module-wide state of KV98.dll: the instance handle, the count of live objects
// and server locks (DllCanUnloadNow), and the type library from the resources.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kv98 {

HMODULE ModuleInstance();
void ModuleAddRef();
void ModuleRelease();
LONG ModuleCount();

// The type information of one dual interface of the embedded type library,
// loaded once and shared; the caller owns the returned reference.
HRESULT EngineTypeInfo(REFIID iid, ITypeInfo** info);

// Full path of KV98.dll as loaded.
HRESULT ModulePath(wchar_t* path, DWORD size);

}  // namespace kv98
