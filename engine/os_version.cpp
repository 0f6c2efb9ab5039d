// Operating-system name and version from ntdll and the registry.
#include "os_version.h"

#include <windows.h>

#include "registry_text.h"

namespace kv98 {

// Gathers version numbers from ntdll and the product name from the registry, and joins them into
// two display texts. The ntdll functions are looked up at run time, so a missing one gives false
// or an empty string instead of stopping the DLL from loading. OsNameText draws on all the sources
// and still answers with what it has when one of them fails.
bool ReadOsVersion(OsVersion* version) {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return false;
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (!rtlGetVersion) return false;
  OSVERSIONINFOEXW info{};
  // RtlGetVersion tells from this size that it was handed the longer EX structure.
  info.dwOSVersionInfoSize = sizeof(info);
  if (rtlGetVersion(reinterpret_cast<OSVERSIONINFOW*>(&info)) != 0) return false;
  version->major = info.dwMajorVersion;
  version->minor = info.dwMinorVersion;
  version->build = info.dwBuildNumber;
  version->servicePack = info.szCSDVersion;
  return true;
}

std::wstring WineVersion() {
  using WineGetVersionFn = const char*(__cdecl*)();
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return {};
  auto wineGetVersion = reinterpret_cast<WineGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  if (!wineGetVersion) return {};
  const char* text = wineGetVersion();
  if (!text) return {};
  std::wstring wide;
  // Widening through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* p = text; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return wide;
}

std::wstring ProductNameForBuild(const std::wstring& productName, unsigned long build) {
  // Windows 11 keeps "Windows 10" in ProductName; its builds start at 22000.
  const std::wstring ten = L"Windows 10";
  const size_t at = productName.find(ten);
  // Both conditions must hold: build 22631 turns "Windows 10 Pro" into "Windows 11 Pro", while
  // build 19045, or a name without "Windows 10", comes back unchanged.
  if (build >= 22000 && at != std::wstring::npos) {
    std::wstring fixed = productName;
    fixed.replace(at, ten.size(), L"Windows 11");
    return fixed;
  }
  return productName;
}

std::wstring OsNameText() {
  OsVersion version;
  const bool haveVersion = ReadOsVersion(&version);
  std::wstring name = RegistryText(
      HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
  // Without a ProductName, version 6.1 reads "Windows NT 6.1"; when the version is unknown too,
  // the name stays empty.
  if (name.empty() && haveVersion) {
    name = L"Windows NT " + std::to_wstring(version.major) + L"." + std::to_wstring(version.minor);
  } else if (haveVersion) {
    name = ProductNameForBuild(name, version.build);
  }
  const std::wstring wine = WineVersion();
  // The leading space is added only after a name: "Windows 10 Pro (Wine 8.0)", but "(Wine 8.0)"
  // alone.
  if (!wine.empty()) name += (name.empty() ? L"(Wine " : L" (Wine ") + wine + L")";
  return name;
}

std::wstring OsVersionText() {
  OsVersion version;
  if (!ReadOsVersion(&version)) return {};
  std::wstring text = std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) +
                      L"." + std::to_wstring(version.build);
  if (!version.servicePack.empty()) text += L" " + version.servicePack;
  return text;
}

}  // namespace kv98
