// Entry points of the test modules' component frame.
#include "server_entry_points.h"

#include <objbase.h>

#include <new>
#include <string>

#include "frame_state.h"
#include "registry_script.h"
#include "test_window.h"
#include "type_library_registration.h"

namespace testcommon {

namespace {

// Registration may be called on a thread where COM is not started (a setup
// program's LoadLibrary and call); the registrar needs it.
class ComScope {
 public:
  ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (started_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool started_;
};

HRESULT RegisterScripts(const ServerDescription& server) {
  std::wstring path = ModuleFilePath(ModuleInstance());
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  ComScope com;
  for (size_t i = 0; i < server.scriptCount; ++i) {
    HRESULT hr = RunRegistryScript(path, server.scripts[i], true);
    if (FAILED(hr)) return hr;
  }
  return RegisterModuleTypeLibrary(path);
}

void UnregisterScripts(const ServerDescription& server) {
  std::wstring path = ModuleFilePath(ModuleInstance());
  if (path.empty()) return;
  ComScope com;
  for (size_t i = 0; i < server.scriptCount; ++i) {
    // Unregistration goes on past a failed script: remove as much as there is.
    RunRegistryScript(path, server.scripts[i], false);
  }
}

}  // namespace

HRESULT FrameCanUnloadNow() { return Frame().lockCount == 0 ? S_OK : S_FALSE; }

HRESULT FrameGetClassObject(const ServerDescription& server, REFCLSID clsid, REFIID iid,
                            void** out) {
  return GetFrameClassObject(server.classes, server.classCount, clsid, iid, out);
}

HRESULT FrameRegisterServer(const ServerDescription& server) {
  try {
    return RegisterScripts(server);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT FrameUnregisterServer(const ServerDescription& server) {
  try {
    UnregisterScripts(server);
  } catch (...) {
    // Nothing more can be removed; unregistration still answers S_OK.
  }
  return S_OK;
}

BOOL FrameDllMain(HINSTANCE instance, DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  if (reason == DLL_PROCESS_DETACH) {
    UnregisterTestWindowClass();
    ReleaseFrameObjects();
  }
  return TRUE;
}

}  // namespace testcommon
