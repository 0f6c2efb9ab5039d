// The operating system as the platform reports it: product name, version
// numbers, and the Wine version when the program runs on Wine.
#pragma once

#include <string>

namespace kv98 {

struct OsVersion {
  unsigned long major = 0, minor = 0, build = 0;
  std::wstring servicePack;  // "Service Pack 1", or empty
};

// RtlGetVersion (true numbers, unaffected by compatibility shims).
bool ReadOsVersion(OsVersion* version);

// The Wine version ("8.0") from ntdll's wine_get_version, or "" on Windows.
std::wstring WineVersion();

// "ProductName" of the installed system, fixed for Windows 11 (whose registry
// still says "Windows 10"), plus " (Wine x.y)" on Wine.
std::wstring OsNameText();

// "major.minor.build", plus " " and the service pack when there is one.
std::wstring OsVersionText();

// The product name corrected by build number (pure, for tests).
std::wstring ProductNameForBuild(const std::wstring& productName, unsigned long build);

}  // namespace kv98
