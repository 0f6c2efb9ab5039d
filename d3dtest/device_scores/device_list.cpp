// Enumeration of drivers, devices and modes, and the device search.
#include "device_list.h"

#include <cstring>

#include <wrl/client.h>

#include "ddraw_library.h"
#include "unique_handle.h"

namespace korvandd {

namespace {

using Microsoft::WRL::ComPtr;

// The reference rasterizer's device identifier.
constexpr GUID kRefRasterizer = {
    0x50936643, 0x13E9, 0x11D1, {0x89, 0xAA, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
constexpr char kNullDeviceName[] = "Null device";

// What DeviceCallback needs, passed through the void pointer of EnumDevices. The pointers are
// borrowed from DriverCallback's locals and its caller, which outlive the enumeration because
// EnumDevices returns only after its last callback.
struct DriverContext {
  IDirectDraw4* ddraw;
  DriverInfo* driver;
  DeviceLists* lists;
};

HRESULT CALLBACK ModeCallback(DDSURFACEDESC2* mode, void* context) {
  if (!mode || !context) return DDENUMRET_CANCEL;
  AcceptMode(*static_cast<DeviceInfo*>(context), *mode);
  return DDENUMRET_OK;
}

HRESULT CALLBACK DeviceCallback(GUID* guid, char* description, char* name, D3DDEVICEDESC* hardware,
                                D3DDEVICEDESC* software, void* context) {
  (void)description;
  auto* ctx = static_cast<DriverContext*>(context);
  if (!guid || !hardware || !software || !ctx) return D3DENUMRET_CANCEL;
  // Set before the device is filtered, so SelectDevice can tell a machine with no devices from one
  // whose devices were all turned down.
  ctx->lists->anyDeviceEnumerated = true;

  DeviceInfo device = MakeDeviceInfo(*guid, name ? name : "", *hardware, *software);
  // Asked before the modes are enumerated, to spare that work for a device that would be dropped.
  // KeepDevice asks again and also drops a device left without modes, which covers a failed mode
  // enumeration.
  if (KeepsDevice(*ctx->driver, device)) {
    if (FAILED(ctx->ddraw->EnumDisplayModes(0, nullptr, &device, ModeCallback))) {
      OutputDebugStringA("KorvanDD: EnumDisplayModes failed\r\n");
    }
    KeepDevice(*ctx->driver, std::move(device));
  }
  // Noted even when the device was not kept; it only changes which error SelectDevice answers.
  if (IsEqualGUID(*guid, kRefRasterizer)) ctx->lists->refRasterizerEnumerated = true;
  return D3DENUMRET_OK;
}

BOOL CALLBACK DriverCallback(GUID* guid, char* description, char* name, void* context,
                             HMONITOR monitor) {
  (void)description;
  (void)name;
  (void)monitor;
  auto* lists = static_cast<DeviceLists*>(context);
  ComPtr<IDirectDraw> first;
  // TRUE goes on to the next driver, so one that cannot be created or lacks the needed interfaces
  // is left out without ending the enumeration.
  if (FAILED(CreateDirectDraw(guid, &first))) return TRUE;
  ComPtr<IDirectDraw4> ddraw;
  if (FAILED(first.As(&ddraw))) return TRUE;
  // The IDirectDraw4 reference keeps the object alive from here on.
  first.Reset();
  ComPtr<IDirect3D3> d3d;
  if (FAILED(ddraw.As(&d3d))) return TRUE;

  DriverInfo driver;
  // A null GUID marks the primary display driver. KeepsDevice and KeepDriver depend on hasGuid, so
  // it must be set before EnumDevices runs.
  if (guid) {
    driver.guid = *guid;
    driver.hasGuid = true;
  }
  DriverContext ctx{ddraw.Get(), &driver, lists};
  if (FAILED(d3d->EnumDevices(DeviceCallback, &ctx))) {
    OutputDebugStringA("KorvanDD: EnumDevices failed\r\n");
  }
  KeepDriver(*lists, std::move(driver));
  return TRUE;
}

}  // namespace

DeviceInfo MakeDeviceInfo(const GUID& guid, const char* name, const D3DDEVICEDESC& hardware,
                          const D3DDEVICEDESC& software) {
  DeviceInfo device;
  device.guid = guid;
  // The copy stops at 39 characters and name starts zeroed, so the text stays terminated even when
  // it is cut.
  std::strncpy(device.name, name, sizeof(device.name) - 1);
  // A device without hardware support reports a hardware description with no flags; its software
  // description is then the one whose render depths AcceptMode tests.
  device.isHardware = hardware.dwFlags != 0;
  device.desc = device.isHardware ? hardware : software;
  return device;
}

bool KeepsDevice(const DriverInfo& driver, const DeviceInfo& device) {
  return device.isHardware || !driver.hasGuid;
}

void KeepDevice(DriverInfo& driver, DeviceInfo&& device) {
  if (!KeepsDevice(driver, device) || device.modes.empty()) return;
  driver.devices.push_back(std::move(device));
}

void KeepDriver(DeviceLists& lists, DriverInfo&& driver) {
  if (driver.devices.empty()) return;
  lists.driverList.push_back(std::move(driver));
  // The index is taken after the push, so it names the entry just added. It is provisional: a
  // successful SelectDevice overwrites it.
  if (!lists.driverList.back().hasGuid) {
    lists.selectedDriver = static_cast<int>(lists.driverList.size() - 1);
  }
}

void AcceptMode(DeviceInfo& device, const DDSURFACEDESC2& mode) {
  // A mask of DDBD_ bits, one for each depth the device can render to. Depths without a case
  // below, such as 15, are accepted untested, while 8-bit modes are refused whatever the mask
  // says.
  const DWORD depths = device.desc.dwDeviceRenderBitDepth;
  switch (mode.ddpfPixelFormat.dwRGBBitCount) {
    case 32:
      if (!(depths & DDBD_32)) return;
      break;
    case 24:
      if (!(depths & DDBD_24)) return;
      break;
    case 16:
      if (!(depths & DDBD_16)) return;
      break;
    case 8:
      return;
    default:
      break;
  }
  device.modes.push_back(ModeInfo{mode});
  const int index = static_cast<int>(device.modes.size() - 1);
  // With 640x480x16, 640x480x32 and 800x600x16 accepted in that order, selectedMode goes to 0 on
  // the first, stays there on the second and becomes 2 on the third. A further 800x600x16 entry
  // would take over again.
  if ((mode.dwWidth == 800 && mode.dwHeight == 600 && mode.ddpfPixelFormat.dwRGBBitCount == 16) ||
      device.selectedMode < 0) {
    device.selectedMode = index;
  }
}

HRESULT EnumerateDevices(DeviceLists& lists) {
  // DirectDrawEnumerateA's drivers: the primary display driver and the 3D
  // accelerators without a display of their own (add-in cards), which the
  // secondary search is there to find. With no flags the extended
  // enumeration would list the primary display driver alone.
  if (FAILED(EnumerateDirectDraw(DriverCallback, &lists, DDENUM_NONDISPLAYDEVICES))) {
    OutputDebugStringA("KorvanDD: the DirectDraw driver enumeration failed\r\n");
  }
  return SelectDevice(lists, false);
}

HRESULT SelectDevice(DeviceLists& s, bool softwareOnly) {
  // Even passes look for hardware devices and odd ones for software, so a hardware device on a
  // later driver beats a software device on an earlier one. With softwareOnly just passes 1 and 3
  // run. In null device mode the name decides and the pass kind does not matter.
  for (int pass = 0; pass < 4; ++pass) {
    const bool wantHardware = (pass % 2) == 0;
    if (softwareOnly && wantHardware) continue;
    for (size_t d = 0; d < s.driverList.size(); ++d) {
      DriverInfo& driver = s.driverList[d];
      const bool hasNext = d + 1 < s.driverList.size();
      // The secondary search passes over one driver, once, and only if another follows. With two
      // drivers, pass 0 skips index 0, sets the flag and searches index 1. With one driver the
      // flag stays false, which Run reads as no secondary driver.
      if (!s.nullDeviceMode && hasNext && !s.secondaryDriverFound && s.secondaryDeviceMode) {
        s.secondaryDriverFound = true;
        continue;
      }
      for (size_t v = 0; v < driver.devices.size(); ++v) {
        const DeviceInfo& device = driver.devices[v];
        const bool chosen = s.nullDeviceMode ? std::strcmp(device.name, kNullDeviceName) == 0
                                             : device.isHardware == wantHardware;
        if (!chosen) continue;
        s.selectedDriver = static_cast<int>(d);
        driver.selectedDevice = static_cast<int>(v);
        return S_OK;
      }
    }
  }
  if (!s.anyDeviceEnumerated) return kNoDeviceEnumerated;
  return s.refRasterizerEnumerated ? kNoCompatibleDeviceRefRast : kNoCompatibleDevice;
}

void FreeDeviceLists(DeviceLists& lists) {
  lists.driverList.clear();
  // The old index would point into the emptied list.
  lists.selectedDriver = -1;
}

HRESULT EnableNullDevice() {
  // Created when missing: a Direct3D install has the key, but a platform
  // without one would otherwise fail the null search before it looked.
  HKEY created = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Direct3D\\Drivers", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &created, nullptr) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  korvane::UniqueRegistryKey key(created);
  HRESULT hr = S_OK;
  // With no output buffers this only asks whether the value exists, so an existing value is left
  // as it is, even if it is 0.
  if (RegQueryValueExA(key.get(), "EnumNullDevice", nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    const DWORD one = 1;
    if (RegSetValueExA(key.get(), "EnumNullDevice", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&one), sizeof(one)) != ERROR_SUCCESS) {
      hr = E_FAIL;
    }
  }
  // Closed here rather than by the owner: a failed close fails the call.
  if (RegCloseKey(key.release()) != ERROR_SUCCESS) hr = E_FAIL;
  return hr;
}

}  // namespace korvandd
