// KV98.dll module state: instance handle, object/lock count, cached type library.
#include "module.h"

#include <oleauto.h>
#include <wrl/client.h>

namespace kv98 {
namespace {

// DllMain stores the instance handle, ModulePath turns it into the DLL's own file path, and
// EngineTypeLib loads the type library from that path on first use for EngineTypeInfo. The count
// changes only through interlocked operations, and the type library pointer is read and set only
// under its lock.
HMODULE g_instance = nullptr;
LONG g_count = 0;
SRWLOCK g_typeLibLock = SRWLOCK_INIT;
ITypeLib* g_typeLib = nullptr;  // held for the life of the process

HRESULT EngineTypeLib(ITypeLib** lib) {
  AcquireSRWLockExclusive(&g_typeLibLock);
  HRESULT hr = S_OK;
  if (!g_typeLib) {
    wchar_t path[MAX_PATH];
    hr = ModulePath(path, MAX_PATH);
    if (SUCCEEDED(hr)) hr = LoadTypeLibEx(path, REGKIND_NONE, &g_typeLib);
  }
  if (SUCCEEDED(hr)) {
    *lib = g_typeLib;
    // The cache keeps its own reference; this one is the caller's to release.
    g_typeLib->AddRef();
  }
  ReleaseSRWLockExclusive(&g_typeLibLock);
  return hr;
}

}  // namespace

HMODULE ModuleInstance() { return g_instance; }
void ModuleAddRef() { InterlockedIncrement(&g_count); }
void ModuleRelease() { InterlockedDecrement(&g_count); }
// Exchanging 0 for 0 changes nothing, which makes this an atomic read.
LONG ModuleCount() { return InterlockedCompareExchange(&g_count, 0, 0); }

HRESULT ModulePath(wchar_t* path, DWORD size) {
  const DWORD n = GetModuleFileNameW(g_instance, path, size);
  if (n == 0) return HRESULT_FROM_WIN32(GetLastError());
  // A truncated path returns the full buffer size, 260 for a MAX_PATH buffer, so that counts as
  // failure.
  if (n >= size) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  return S_OK;
}

HRESULT EngineTypeInfo(REFIID iid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  Microsoft::WRL::ComPtr<ITypeLib> lib;
  const HRESULT hr = EngineTypeLib(&lib);
  if (FAILED(hr)) return hr;
  return lib->GetTypeInfoOfGuid(iid, info);
}

}  // namespace kv98

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kv98::g_instance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
