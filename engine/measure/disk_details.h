// The eighteen detail lines of the disk test, the same list for a cached and
// an uncached run (the caller reads the descriptions once for both): write
// and read rates at five block sizes, three access times, the main write
// pass, and the true free space, total space and cluster size.
#pragma once

#include <vector>

#include "detail_line.h"
#include "disk_bench.h"
#include "drive_info.h"

namespace kv98::measure {

constexpr size_t kDiskDetailCount = 18;

std::vector<DetailLine> DiskDetailLines(const DiskFigures& figures, const DriveSpace& space);

}  // namespace kv98::measure
