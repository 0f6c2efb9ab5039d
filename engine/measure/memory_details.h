// The detail lines of the memory test: the read curve by block size, then the
// true value of every memory figure too large for its 16-bit slot.
#pragma once

#include <vector>

#include "detail_line.h"
#include "memory_bench.h"
#include "memory_status.h"

namespace kv98::measure {

std::vector<DetailLine> MemoryDetailLines(const MemoryFigures& figures, const MemoryStatus& status);

}  // namespace kv98::measure
