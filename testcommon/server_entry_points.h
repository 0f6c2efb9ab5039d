// The four exported entry points of a test module, for the module's own table
// of classes and registration scripts. The module's exports forward here.
#pragma once

#include <windows.h>

#include <cstddef>

#include "class_factory.h"

namespace testcommon {

struct ServerDescription {
  const ClassEntry* classes;
  size_t classCount;
  const UINT* scripts;  // REGISTRY resource ids, run in this order
  size_t scriptCount;
};

// S_OK when lockCount is 0, else S_FALSE.
HRESULT FrameCanUnloadNow();

// E_POINTER for a null out; the class object of clsid queried for iid.
HRESULT FrameGetClassObject(const ServerDescription& server, REFCLSID clsid, REFIID iid,
                            void** out);

// Every script in register mode, then the type library; the first failure stops.
HRESULT FrameRegisterServer(const ServerDescription& server);

// Every script in unregister mode; always S_OK. The type library stays registered.
HRESULT FrameUnregisterServer(const ServerDescription& server);

// The module's DllMain: no thread notifications; on detach the test window's
// class, the class objects and the type information go.
BOOL FrameDllMain(HINSTANCE instance, DWORD reason);

}  // namespace testcommon
