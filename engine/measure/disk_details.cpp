// Builds the disk test's detail lines in their fixed order.
#include "disk_details.h"

#include <iterator>

namespace kv98::measure {

// Turns the figures of one disk run and the drive's space into labelled lines for display. Five
// block sizes give a write and a read line each, followed by three access times and five further
// facts: 5 * 2 + 3 + 5 = 18, which must stay equal to kDiskDetailCount.
std::vector<DetailLine> DiskDetailLines(const DiskFigures& figures, const DriveSpace& space) {
  std::vector<DetailLine> lines;
  for (size_t i = 0; i < std::size(kDetailBlockSizes); ++i) {
    // A run that stopped early may have fewer entries than sizes; the missing ones become zeros so
    // later lines keep their positions.
    const BlockSizeRates rates = i < figures.bySize.size() ? figures.bySize[i] : BlockSizeRates();
    const std::wstring size = BlockSizeText(kDetailBlockSizes[i]);
    lines.push_back({L"Write " + size + L" blocks MB/s", static_cast<float>(rates.writeMBps)});
    lines.push_back({L"Read " + size + L" blocks MB/s", static_cast<float>(rates.readMBps)});
  }
  lines.push_back({L"Random 4 KB read ms", static_cast<float>(figures.random4kReadMs)});
  lines.push_back({L"Random 64 KB read ms", static_cast<float>(figures.random64kReadMs)});
  lines.push_back({L"Random 4 KB write ms", static_cast<float>(figures.random4kWriteMs)});
  lines.push_back({L"Write pass MB/s", static_cast<float>(figures.writeMBps)});
  lines.push_back({L"Write pass seconds", static_cast<float>(figures.writeSeconds)});
  lines.push_back({L"Free space MB", static_cast<float>(space.freeMB)});
  lines.push_back({L"Total space MB", static_cast<float>(space.totalMB)});
  lines.push_back({L"Cluster size bytes", static_cast<float>(space.clusterBytes)});
  return lines;
}

}  // namespace kv98::measure
