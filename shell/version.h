// The program's own version numbers.
#pragma once

#include <string>

namespace korvane {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 42;

// "1.0.42"
inline std::wstring VersionText() {
  return std::to_wstring(kVersionMajor) + L"." + std::to_wstring(kVersionMinor) + L"." +
         std::to_wstring(kVersionRevision);
}

}  // namespace korvane
