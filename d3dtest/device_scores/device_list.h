// The device score test's view of the machine: every DirectDraw driver with
// the Direct3D devices it offers and the display modes each can render to,
// and the choice of one driver and device for a search.
#pragma once

#include "ddraw_uuids.h"

#include <vector>

namespace korvandd {

inline constexpr HRESULT kNoDeviceEnumerated = static_cast<HRESULT>(0x81000001);
inline constexpr HRESULT kNoCompatibleDevice = static_cast<HRESULT>(0x81000002);
inline constexpr HRESULT kNoCompatibleDeviceRefRast = static_cast<HRESULT>(0x81000003);

// One accepted display mode of a device.
struct ModeInfo {
  DDSURFACEDESC2 desc;
};

// One usable Direct3D device of a driver.
struct DeviceInfo {
  GUID guid = {};
  char name[40] = {};  // cut to 39 characters
  D3DDEVICEDESC desc = {};
  bool isHardware = false;
  std::vector<ModeInfo> modes;  // in enumeration order
  int selectedMode = -1;        // index into modes
};

// One DirectDraw driver that offers at least one usable device.
struct DriverInfo {
  GUID guid = {};  // all zero for the primary display driver
  bool hasGuid = false;
  std::vector<DeviceInfo> devices;  // in enumeration order
  int selectedDevice = -1;          // index into devices, set by SelectDevice
};

// The drivers of the machine and the search modes that pick one of them.
struct DeviceLists {
  std::vector<DriverInfo> driverList;  // in enumeration order, the primary driver first
  int selectedDriver = -1;             // index into driverList
  bool anyDeviceEnumerated = false;    // never cleared
  bool refRasterizerEnumerated = false;
  bool nullDeviceMode = false;
  bool secondaryDeviceMode = false;
  bool secondaryDriverFound = false;
};

// A new device record from what the device enumeration reports.
DeviceInfo MakeDeviceInfo(const GUID& guid, const char* name, const D3DDEVICEDESC& hardware,
                          const D3DDEVICEDESC& software);
// Adds mode to the device's list when the device can render at its depth;
// 800 x 600 x 16 becomes the selected mode, else the first one accepted.
void AcceptMode(DeviceInfo& device, const DDSURFACEDESC2& mode);
// Appends an enumerated device to its driver unless it is a software device
// of a second display driver or has no accepted mode.
void KeepDevice(DriverInfo& driver, DeviceInfo&& device);
// Appends an enumerated driver to driverList when it has a device; the
// primary display driver (no GUID) becomes selectedDriver.
void KeepDriver(DeviceLists& lists, DriverInfo&& driver);
// Whether a device is kept for a driver before its modes are looked at.
bool KeepsDevice(const DriverInfo& driver, const DeviceInfo& device);

// Builds driverList from the platform's drivers (appending), then answers
// SelectDevice(false).
HRESULT EnumerateDevices(DeviceLists& lists);
// Chooses selectedDriver and its selectedDevice for the lists' search modes.
// 0, or kNoDeviceEnumerated / kNoCompatibleDevice / kNoCompatibleDeviceRefRast.
HRESULT SelectDevice(DeviceLists& lists, bool softwareOnly);
// Empties driverList.
void FreeDeviceLists(DeviceLists& lists);

// Adds "EnumNullDevice" = 1 under the Direct3D drivers key unless it exists.
// 0 or E_FAIL.
HRESULT EnableNullDevice();

}  // namespace korvandd
