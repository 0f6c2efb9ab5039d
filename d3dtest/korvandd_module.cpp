// KorvanDD's entry points: the class table, the registration scripts and the
// module's attach and detach.
#include <windows.h>
#include <olectl.h>

#include "device_scores/kvdisco2.h"
#include "korvandd.h"
#include "korvandd_resources.h"
#include "rendering_rate/kvdd.h"
#include "server_entry_points.h"

namespace {

// Each entry pairs a class identifier with its creation function; the last field tells the class
// factory whether an outer object is accepted, so kvDD refuses aggregation and kvDisco2 allows it.
const testcommon::ClassEntry kClasses[] = {
    {&CLSID_kvDD, &korvandd::kvDD::CreateInstance, false},
    {&CLSID_kvDisco2, &korvandd::kvDisco2::CreateInstance, true},
};
const UINT kScripts[] = {IDR_KVDD, IDR_KVDISCO2};
// The counts come from ARRAYSIZE, so a new class or script only needs its array entry. The
// description points into both arrays, which live as long as the module.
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
