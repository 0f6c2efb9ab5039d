// BIOS, bus and power descriptions.
#include "system_descriptions.h"

#include <algorithm>
#include <vector>

#include "registry_text.h"
#include "unique_handle.h"

namespace kv98 {
namespace {

// Builds short texts about the machine from registry values and the power status. The builders
// gather their parts through Append, which drops empty ones, so a missing value leaves no stray
// comma. BusText only collects identifiers and leaves filtering to BusListText, just as ApmText
// only fetches the status that PowerStatusText words.
const wchar_t kSystemKey[] = L"HARDWARE\\DESCRIPTION\\System";

void Append(std::wstring& list, const std::wstring& item) {
  if (item.empty()) return;
  if (!list.empty()) list += L", ";
  list += item;
}

}  // namespace

std::wstring BiosText() {
  const std::wstring biosKey = std::wstring(kSystemKey) + L"\\BIOS";
  std::wstring text;
  Append(text, RegistryText(HKEY_LOCAL_MACHINE, biosKey.c_str(), L"BIOSVendor"));
  Append(text, RegistryText(HKEY_LOCAL_MACHINE, biosKey.c_str(), L"BIOSVersion"));
  Append(text, RegistryText(HKEY_LOCAL_MACHINE, biosKey.c_str(), L"BIOSReleaseDate"));
  if (text.empty()) {
    // Older systems publish the BIOS only in the System key itself.
    Append(text, RegistryText(HKEY_LOCAL_MACHINE, kSystemKey, L"SystemBiosVersion"));
    Append(text, RegistryText(HKEY_LOCAL_MACHINE, kSystemKey, L"SystemBiosDate"));
  }
  return text.empty() ? L"unknown" : text;
}

std::wstring BusText() {
  const std::wstring adapters = std::wstring(kSystemKey) + L"\\MultifunctionAdapter";
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, adapters.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return L"unknown";
  }
  const korvane::UniqueRegistryKey key(opened);
  std::vector<std::wstring> ids;
  for (DWORD i = 0;; ++i) {
    wchar_t name[64];
    // The call overwrites length with the length of the name it returned, so each pass must reset
    // it to the full buffer size.
    DWORD length = 64;
    if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    const std::wstring sub = adapters + L"\\" + name;
    ids.push_back(RegistryText(HKEY_LOCAL_MACHINE, sub.c_str(), L"Identifier"));
  }
  return BusListText(ids);
}

std::wstring BusListText(const std::vector<std::wstring>& identifiers) {
  std::vector<std::wstring> seen;
  std::wstring text;
  for (const std::wstring& id : identifiers) {
    // The first occurrence keeps its place: PCI, ISA, PCI gives "PCI, ISA".
    if (id.empty() || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    Append(text, id);
  }
  return text.empty() ? L"unknown" : text;
}

std::wstring PowerStatusText(const SYSTEM_POWER_STATUS& status) {
  std::wstring text;
  switch (status.ACLineStatus) {
    case 0:
      text = L"Battery power";
      break;
    case 1:
      text = L"AC power";
      break;
    default:
      text = L"Power source unknown";
      break;
  }
  if (status.BatteryFlag == 128) {
    Append(text, L"no battery");
    return text;
  }
  // Both fields must be unknown to stop here; a known percentage is still reported when only the
  // flag is 255.
  if (status.BatteryFlag == 255 && status.BatteryLifePercent == 255) {
    Append(text, L"battery state unknown");
    return text;
  }
  if (status.BatteryLifePercent <= 100) {
    Append(text, std::to_wstring(status.BatteryLifePercent) + L"% charged");
  }
  // 255 also has bit 8 set, so without the first test an unknown flag would read as charging.
  if (status.BatteryFlag != 255 && (status.BatteryFlag & 8)) Append(text, L"charging");
  if (status.BatteryLifeTime != static_cast<DWORD>(-1)) {
    // The lifetime is in seconds, with -1 for unknown; 4800 gives 80 minutes and prints "1:20
    // left".
    const DWORD minutes = status.BatteryLifeTime / 60;
    wchar_t left[32];
    swprintf(left, 32, L"%lu:%02lu left", minutes / 60, minutes % 60);
    Append(text, left);
  }
  return text;
}

std::wstring ApmText() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return L"unknown";
  return PowerStatusText(status);
}

}  // namespace kv98
