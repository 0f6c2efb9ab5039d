// The program's own version numbers, from the build's project version.
#pragma once

#include <string>

#include "korvane_version.h"

namespace korvane {

constexpr int kVersionMajor = KORVANE_VERSION_MAJOR;
constexpr int kVersionMinor = KORVANE_VERSION_MINOR;
constexpr int kVersionRevision = KORVANE_VERSION_PATCH;

// "1.0.42"
inline std::wstring VersionText() {
  return std::to_wstring(kVersionMajor) + L"." + std::to_wstring(kVersionMinor) + L"." +
         std::to_wstring(kVersionRevision);
}

}  // namespace korvane
