// Display facts from GDI, the display device list and the driver's registry key.
#include "display_info.h"

#include <windows.h>

#include <cwchar>

#include "unique_handle.h"

namespace kv98 {
namespace {

// Gathers facts of the primary display: its format from the screen DC, its name from the display
// device list and its acceleration level from the registry. PrimaryDevice walks the list until it
// meets the entry flagged as primary; the name and the acceleration text both start from that
// entry and are empty when there is none. Nothing is cached.
bool PrimaryDevice(DISPLAY_DEVICEW* device) {
  for (DWORD i = 0;; ++i) {
    DISPLAY_DEVICEW d{};
    d.cb = sizeof(d);
    if (!EnumDisplayDevicesW(nullptr, i, &d, 0)) return false;
    if (d.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) {
      *device = d;
      return true;
    }
  }
}

}  // namespace

bool ReadScreenFormat(ScreenFormat* format) {
  const korvane::UniqueWindowDc screen = korvane::GetWindowDc(nullptr);
  if (!screen) return false;
  // Depth is bits per plane times planes: 32 * 1 gives 32, and a planar mode with 1 * 4 gives 4.
  format->bitsPerPixel =
      GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES);
  format->width = GetDeviceCaps(screen.get(), HORZRES);
  format->height = GetDeviceCaps(screen.get(), VERTRES);
  return true;
}

std::wstring PrimaryBoardName() {
  DISPLAY_DEVICEW device{};
  if (!PrimaryDevice(&device)) return {};
  return device.DeviceString;
}

std::wstring AccelerationLevelText(unsigned long level) {
  if (level == 0) return L"Full acceleration";
  // Levels 1 to 4 keep their number in the text; 5 and above all mean none.
  if (level >= 5) return L"No acceleration";
  return L"Acceleration level " + std::to_wstring(level) + L" of 5";
}

std::wstring AccelerationText() {
  DISPLAY_DEVICEW device{};
  if (!PrimaryDevice(&device)) return {};
  // DeviceKey names the driver's key in the kernel's form; under HKLM it is the
  // part after "\Registry\Machine\".
  const wchar_t kPrefix[] = L"\\Registry\\Machine\\";
  const size_t prefixLength = wcslen(kPrefix);
  const wchar_t* key = device.DeviceKey;
  // Registry paths ignore case, so the comparison does too. A key outside this prefix cannot be
  // opened under HKLM and yields an empty text.
  if (_wcsnicmp(key, kPrefix, prefixLength) != 0) return {};
  key += prefixLength;
  DWORD level = 0, size = sizeof(level);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Acceleration.Level", RRF_RT_REG_DWORD, nullptr,
                   &level, &size) != ERROR_SUCCESS) {
    return {};
  }
  return AccelerationLevelText(level);
}

}  // namespace kv98
