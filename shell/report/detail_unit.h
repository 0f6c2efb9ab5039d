// The unit of a detail line, read from its description, which names it
// ("Read 4 KB block MB/s", "L2 cache (KB)", "Integer MIPS, thread 2").
#pragma once

#include <string>

namespace korvane {

// "" when the description names none.
std::wstring DetailUnit(const std::wstring& list, const std::wstring& description);

}  // namespace korvane
