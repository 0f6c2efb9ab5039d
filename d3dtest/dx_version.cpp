// DirectX version probe.
#include "dx_version.h"

#include "ddraw_uuids.h"

#include <wrl/client.h>

namespace korvandd {

namespace {

using Microsoft::WRL::ComPtr;

// Finds the installed DirectX version by testing for features that came with successive releases.
// ProbeDirectXVersion reads the Windows version first: NT 4 is judged by DirectInput alone, while
// Windows 9x and later NT go through ProbeDirectDraw. Version query, library loading and debugger
// text pass through g_platform, which SetDxProbePlatform can replace and which this class
// implements with the Win32 calls. The DirectDraw calls themselves go to the object that the
// loaded library creates.
class Win32DxProbePlatform final : public IDxProbePlatform {
 public:
  bool GetVersion(OSVERSIONINFOA* info) override {
    info->dwOSVersionInfoSize = sizeof(*info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExA(info) != FALSE;
#pragma GCC diagnostic pop
  }
  HMODULE Load(const char* name) override { return LoadLibraryA(name); }
  FARPROC Lookup(HMODULE module, const char* name) override { return GetProcAddress(module, name); }
  void Free(HMODULE module) override { FreeLibrary(module); }
  void DebugText(const char* text) override { OutputDebugStringA(text); }
};

Win32DxProbePlatform g_win32Platform;
// Never null: SetDxProbePlatform puts the Win32 platform back when it is given null.
IDxProbePlatform* g_platform = &g_win32Platform;

// A library loaded through the probe platform, freed when dropped.
class ProbeLibrary {
 public:
  ProbeLibrary(IDxProbePlatform& platform, const char* name)
      : platform_(platform), module_(platform.Load(name)) {}
  ~ProbeLibrary() { Free(); }
  // A copy would hold the same module and free it a second time.
  ProbeLibrary(const ProbeLibrary&) = delete;
  ProbeLibrary& operator=(const ProbeLibrary&) = delete;

  explicit operator bool() const { return module_ != nullptr; }
  // Needs a loaded module; the callers test the object before they look anything up.
  FARPROC Lookup(const char* name) { return platform_.Lookup(module_, name); }
  void Free() {
    if (module_) platform_.Free(module_);
    // Clearing the handle lets callers free early: the destructor then finds null and does
    // nothing.
    module_ = nullptr;
  }

 private:
  // Held by reference, so the platform must outlive the library object.
  IDxProbePlatform& platform_;
  HMODULE module_;
};

constexpr char kNoDInputLibrary[] = "Couldn't LoadLibrary DInput\r\n";
constexpr char kNoDInputCreate[] = "Couldn't GetProcAddress DInputCreate\r\n";

enum class DirectInput { kFound, kNoLibrary, kNoCreate };

// Whether DINPUT.DLL offers DirectInputCreateA; DINPUT.DLL is freed again.
// The caller says why not to the debugger: on the DirectDraw path the two
// texts come at different points of its clean-up.
DirectInput CheckDirectInput(IDxProbePlatform& platform) {
  ProbeLibrary dinput(platform, "DINPUT.DLL");
  if (!dinput) return DirectInput::kNoLibrary;
  // The address is just compared with null and not called, so the library can go at once.
  bool found = dinput.Lookup("DirectInputCreateA") != nullptr;
  dinput.Free();
  return found ? DirectInput::kFound : DirectInput::kNoCreate;
}

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID*, IDirectDraw**, IUnknown*);

// The DirectDraw part of the probe: DirectX 1 .. 6.
uint32_t ProbeDirectDraw(IDxProbePlatform& platform, uint32_t* platformCode) {
  ProbeLibrary ddrawLib(platform, "DDRAW.DLL");
  if (!ddrawLib) {
    *platformCode = kPlatformUnknown;
    return kDirectXNone;
  }
  // Through void (*)(): the way to turn a looked-up address into its real type.
  auto create = reinterpret_cast<DirectDrawCreateFn>(
      reinterpret_cast<void (*)()>(ddrawLib.Lookup("DirectDrawCreate")));
  if (!create) {
    *platformCode = kPlatformUnknown;
    ddrawLib.Free();
    platform.DebugText("Couldn't LoadLibrary DDraw\r\n");
    return kDirectXNone;
  }
  ComPtr<IDirectDraw> ddraw;
  if (FAILED(create(nullptr, &ddraw, nullptr)) || !ddraw) {
    *platformCode = kPlatformUnknown;
    ddrawLib.Free();
    platform.DebugText("Couldn't create DDraw\r\n");
    return kDirectXNone;
  }
  // Everything below releases DirectDraw before the library goes.
  auto finish = [&](uint32_t version, const char* debugText) {
    // The object's code lives in DDRAW.DLL, so the last Release must run before the library is
    // freed. Other DirectDraw pointers must be dropped before finish is called, as ddraw2 is
    // below.
    ddraw.Reset();
    ddrawLib.Free();
    if (debugText) platform.DebugText(debugText);
    return version;
  };

  ComPtr<IDirectDraw2> ddraw2;
  // The tests climb from here: without IDirectDraw2 the answer is 1, and without DirectInput it is
  // 2.
  if (FAILED(ddraw.As(&ddraw2))) return finish(kDirectX1, "Couldn't QI DDraw2\r\n");
  ddraw2.Reset();

  switch (CheckDirectInput(platform)) {
    case DirectInput::kNoLibrary:
      platform.DebugText(kNoDInputLibrary);  // before DirectDraw goes
      return finish(kDirectX2, nullptr);
    case DirectInput::kNoCreate:
      return finish(kDirectX2, kNoDInputCreate);  // after DirectDraw has gone
    case DirectInput::kFound:
      break;
  }

  // DirectDraw demands a cooperative level before it creates surfaces; the normal level accepts a
  // null window.
  if (FAILED(ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) {
    return finish(kDirectXNone, "Couldn't Set coop level\r\n");
  }
  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  sd.dwFlags = DDSD_CAPS;
  sd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ComPtr<IDirectDrawSurface> primary;
  // A failure here reports no DirectX at all, although the earlier tests had passed.
  if (FAILED(ddraw->CreateSurface(&sd, &primary, nullptr))) {
    return finish(kDirectXNone, "Couldn't CreateSurface\r\n");
  }
  // The primary surface's interfaces settle the rest: neither newer one means 3,
  // IDirectDrawSurface3 means 5, and IDirectDrawSurface4 as well means 6.
  uint32_t version = kDirectX3;
  ComPtr<IDirectDrawSurface3> surface3;
  if (SUCCEEDED(primary.As(&surface3))) {
    version = kDirectX5;
    ComPtr<IDirectDrawSurface4> surface4;
    if (SUCCEEDED(surface3.As(&surface4))) version = kDirectX6;
  }
  // Both surfaces must go before finish unloads the library that implements them.
  surface3.Reset();
  primary.Reset();
  return finish(version, nullptr);
}

}  // namespace

IDxProbePlatform* SetDxProbePlatform(IDxProbePlatform* platform) {
  IDxProbePlatform* previous = g_platform;
  g_platform = platform ? platform : &g_win32Platform;
  // Null stands for the built-in platform, so handing the returned value back to this function
  // restores the earlier state.
  return previous == &g_win32Platform ? nullptr : previous;
}

void ProbeDirectXVersion(uint32_t* version, uint32_t* platformCode) {
  IDxProbePlatform& platform = *g_platform;
  *version = kDirectXNone;
  *platformCode = kPlatformUnknown;
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  // Leaves both outputs at the none and unknown values set above.
  if (!platform.GetVersion(&info)) return;

  if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    *platformCode = kPlatformWindowsNT;
    if (info.dwMajorVersion < 4) {
      *platformCode = kPlatformUnknown;
      return;
    }
    // DDRAW.DLL is not loaded on NT 4; the result is 3 with DirectInput and 2 without.
    if (info.dwMajorVersion == 4) {
      DirectInput dinput = CheckDirectInput(platform);
      if (dinput == DirectInput::kNoLibrary) platform.DebugText(kNoDInputLibrary);
      if (dinput == DirectInput::kNoCreate) platform.DebugText(kNoDInputCreate);
      *version = dinput == DirectInput::kFound ? kDirectX3 : kDirectX2;
      return;
    }
  } else {
    *platformCode = kPlatformWindows9x;
  }
  *version = ProbeDirectDraw(platform, platformCode);
}

// Turns the hexadecimal code into a decimal number with the same digits, such as 0x501 into 501.
// Codes not listed, 0x100 among them, give -1.
short MapDXVersion(uint32_t code) {
  switch (code) {
    case 0x000:
      return 0;
    case 0x200:
      return 200;
    case 0x300:
      return 300;
    case 0x500:
      return 500;
    case 0x501:
      return 501;
    case 0x600:
      return 600;
    default:
      return -1;
  }
}

bool MeetsDirectX6() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  // NT 4 and older are refused before any library is loaded. If the version query fails, the test
  // falls through to the full probe, which asks again.
  if (g_platform->GetVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
      info.dwMajorVersion <= 4) {
    return false;
  }
  uint32_t version = 0, platformCode = 0;
  ProbeDirectXVersion(&version, &platformCode);
  return version >= kDirectX6;
}

}  // namespace korvandd
