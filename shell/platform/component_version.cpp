// Registered component versions and the local time zone.
#include "platform/component_version.h"

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korvane {
namespace {

// Looks up the file and version behind a class id, and words the local time zone.
// RegisteredComponentVersion gets the path from RegisteredFile and hands it to FileVersion; a step
// that fails leaves its text empty. The two time zone functions each query the system anew.
std::wstring RegisteredFile(REFCLSID clsid) {
  wchar_t guid[64];
  if (StringFromGUID2(clsid, guid, 64) == 0) return std::wstring();
  const std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InprocServer32";
  wchar_t path[MAX_PATH * 2];
  // In bytes, not characters, as RegGetValueW counts.
  DWORD size = sizeof(path);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) !=
      ERROR_SUCCESS) {
    return std::wstring();
  }
  return path;
}

std::wstring FileVersion(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::wstring();
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::wstring();
  // Will point into block, so it is valid only while block lives.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return std::wstring();
  }
  wchar_t text[64];
  std::swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(info->dwFileVersionMS),
                LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                LOWORD(info->dwFileVersionLS));
  return text;
}

}  // namespace

ComponentVersion RegisteredComponentVersion(REFCLSID clsid) {
  ComponentVersion v;
  v.file = RegisteredFile(clsid);
  if (!v.file.empty()) v.version = FileVersion(v.file);
  return v;
}

std::wstring LocalTimeZoneOffset() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD which = GetTimeZoneInformation(&zone);
  long bias = zone.Bias;  // minutes to add to local time for UTC
  if (which == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  // Bias counts the other way from the printed offset: a bias of -60 with a daylight bias of -60
  // gives 120, "+02:00".
  const long offset = -bias;
  wchar_t text[16];
  // The sign is printed apart because the hours alone would lose it: -30 gives "-00:30".
  std::swprintf(text, 16, L"%c%02ld:%02ld", offset < 0 ? L'-' : L'+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return text;
}

std::wstring LocalTimeZoneName() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD which = GetTimeZoneInformation(&zone);
  return which == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightName : zone.StandardName;
}

}  // namespace korvane
