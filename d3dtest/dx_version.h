// DirectX version probe: which DirectX release is installed, found by loading
// DirectDraw and DirectInput and asking DirectDraw for ever newer interfaces.
#pragma once

#include <windows.h>

#include <cstdint>

namespace korvandd {

// Version codes of the probe.
enum : uint32_t {
  kDirectXNone = 0,
  kDirectX1 = 0x100,
  kDirectX2 = 0x200,
  kDirectX3 = 0x300,
  kDirectX5 = 0x500,
  kDirectX6 = 0x600,
};
// Platform codes of the probe.
enum : uint32_t { kPlatformUnknown = 0, kPlatformWindows9x = 1, kPlatformWindowsNT = 2 };

// What the probe asks of the system. Tests install a fake with SetDxProbePlatform.
class IDxProbePlatform {
 public:
  virtual ~IDxProbePlatform() = default;
  virtual bool GetVersion(OSVERSIONINFOA* info) = 0;  // GetVersionExA
  virtual HMODULE Load(const char* name) = 0;         // LoadLibraryA
  virtual FARPROC Lookup(HMODULE module, const char* name) = 0;
  virtual void Free(HMODULE module) = 0;
  virtual void DebugText(const char* text) = 0;  // OutputDebugStringA
};

// Installs the platform the probe asks (null: the real one); answers the previous.
IDxProbePlatform* SetDxProbePlatform(IDxProbePlatform* platform);

void ProbeDirectXVersion(uint32_t* version, uint32_t* platform);

// The probe's code as IkvDD::DXVersion reports it: 0, 200, 300, 500, 501, 600 or -1.
short MapDXVersion(uint32_t code);

// Whether the device score test can run: DirectX 6 or later, not on NT 4.0 or older.
bool MeetsDirectX6();

}  // namespace korvandd
