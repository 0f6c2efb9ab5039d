// The program's own version numbers.
#pragma once

namespace korvane {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 42;

}  // namespace korvane
