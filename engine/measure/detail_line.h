// One detail line of a test as the engine classes hand it out.
#pragma once

#include <cstddef>
#include <string>

namespace kv98::measure {

struct DetailLine {
  std::wstring description;
  float value = 0;
};

// Block sizes in the texts of detail lines: "512 bytes", "4 KB", "16 MB".
std::wstring BlockSizeText(size_t bytes);

}  // namespace kv98::measure
