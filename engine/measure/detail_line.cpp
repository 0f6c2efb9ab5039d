// Texts shared by the detail lines.
#include "detail_line.h"

namespace kv98::measure {

std::wstring BlockSizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) {
    return std::to_wstring(bytes >> 20) + L" MB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_wstring(bytes >> 10) + L" KB";
  return std::to_wstring(bytes) + L" bytes";
}

}  // namespace kv98::measure
