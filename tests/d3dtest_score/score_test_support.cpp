// Helpers of the device score tests.
#include "score_test_support.h"

#include <cstring>

#include "test_window.h"

namespace ddscore_test {

DDSURFACEDESC2 Mode(DWORD width, DWORD height, DWORD bits) {
  DDSURFACEDESC2 d = {};
  d.dwSize = sizeof(d);
  // The flags name the fields that are filled in; the rest of the description stays zero.
  d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = width;
  d.dwHeight = height;
  d.ddpfPixelFormat.dwSize = sizeof(d.ddpfPixelFormat);
  d.ddpfPixelFormat.dwFlags = DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = bits;
  return d;
}

korvandd::DeviceInfo Device(const char* name, bool hardware) {
  D3DDEVICEDESC hal = {}, hel = {};
  hal.dwSize = hel.dwSize = sizeof(D3DDEVICEDESC);
  // Only the description that matches the wanted kind gets render depths; the other keeps nothing
  // but its size.
  D3DDEVICEDESC& used = hardware ? hal : hel;
  used.dwFlags = D3DDD_DEVICERENDERBITDEPTH;
  used.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
  korvandd::DeviceInfo d = korvandd::MakeDeviceInfo(GUID{}, name, hal, hel);
  korvandd::AcceptMode(d, Mode(1024, 768, 16));
  return d;
}

korvandd::DriverInfo Driver(bool hasGuid, std::vector<korvandd::DeviceInfo> devices) {
  korvandd::DriverInfo d;
  d.hasGuid = hasGuid;
  // The identifier stays as the record's default without hasGuid.
  if (hasGuid) d.guid.Data1 = 0x5EC0;
  d.devices = std::move(devices);
  return d;
}

// Fed with 100 and 5000, it answers 100, 5000, 5000 and so on. Without readings it reports
// failure.
bool FedScoreClock::Counter(int64_t* ticks) {
  if (!hasCounter || counters.empty()) return false;
  *ticks = counters[nextCounter_ < counters.size() ? nextCounter_++ : counters.size() - 1];
  return true;
}

// A frequency of 0 is still answered with true, so handling it is left to the caller.
bool FedScoreClock::Frequency(int64_t* ticksPerSecond) {
  if (!hasCounter) return false;
  *ticksPerSecond = frequency;
  return true;
}

// Keeps its own position, so counter readings do not use up clock readings.
long FedScoreClock::Clock() {
  if (clocks.empty()) return 0;
  return clocks[nextClock_ < clocks.size() ? nextClock_++ : clocks.size() - 1];
}

DisplayMode CurrentDisplayMode() {
  DEVMODEA mode = {};
  mode.dmSize = sizeof(mode);
  // A failed query gives all zeros.
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return {0, 0, 0};
  return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}

namespace {
BOOL CALLBACK CountRunWindow(HWND hwnd, LPARAM lParam) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof(cls));
  // The enumeration covers the whole desktop, so windows of other processes are sorted out here.
  if (pid == GetCurrentProcessId() && std::strcmp(cls, testcommon::kTestWindowClass) == 0) {
    ++*reinterpret_cast<int*>(lParam);
  }
  return TRUE;
}
}  // namespace

HWND CreateFrameworkWindow(const char* title) {
  if (!testcommon::RegisterTestWindowClass()) return nullptr;
  // The caller owns the window and has to destroy it, or RunWindowCount will count it.
  return CreateWindowExA(WS_EX_TOPMOST, testcommon::kTestWindowClass, title,
                         WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 640, 480, nullptr, nullptr,
                         testcommon::ModuleInstance(), nullptr);
}

int RunWindowCount() {
  int count = 0;
  // Only top-level windows are visited, and all before the call returns, so passing a local's
  // address is fine.
  EnumWindows(CountRunWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace ddscore_test
