// KorvanGL's entry points: the class table, the registration script and the
// module's attach and detach.
#include <windows.h>
#include <olectl.h>

#include "korvangl.h"
#include "korvangl_resources.h"
#include "kvgl.h"
#include "server_entry_points.h"

namespace {

// Describes this COM server in tables and forwards the DLL entry points to the shared Frame
// functions. kServer ties the class and script tables together; class creation, registration and
// unregistration pass it on, while DllMain and DllCanUnloadNow work without it.
const testcommon::ClassEntry kClasses[] = {
    {&CLSID_kvGL, &korvangl::kvGL::CreateInstance, false},
};
const UINT kScripts[] = {IDR_KVGL};
// ARRAYSIZE keeps both counts right when a table gains an entry.
const testcommon::ServerDescription kServer = {kClasses, ARRAYSIZE(kClasses), kScripts,
                                               ARRAYSIZE(kScripts)};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  return testcommon::FrameDllMain(instance, reason);
}

STDAPI DllCanUnloadNow() { return testcommon::FrameCanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return testcommon::FrameGetClassObject(kServer, clsid, iid, out);
}

STDAPI DllRegisterServer() { return testcommon::FrameRegisterServer(kServer); }

STDAPI DllUnregisterServer() { return testcommon::FrameUnregisterServer(kServer); }
