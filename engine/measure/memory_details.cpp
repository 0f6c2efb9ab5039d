// Builds the memory test's detail lines.
#include "memory_details.h"

#include "saturate.h"

namespace kv98::measure {

// Turns the measured read curve and the system's memory status into labelled float lines, the
// curve points first and in their stored order.
std::vector<DetailLine> MemoryDetailLines(const MemoryFigures& figures,
                                          const MemoryStatus& status) {
  std::vector<DetailLine> lines;
  for (const BlockRate& point : figures.curve) {
    lines.push_back({L"Read " + BlockSizeText(point.blockBytes) + L" block MB/s",
                     static_cast<float>(point.mbPerSecond)});
  }
  const struct {
    const wchar_t* name;
    uint64_t value;
  } slots[] = {
      {L"Installed memory MB", status.installedMB},
      {L"Free memory MB", status.freeMB},
      {L"Page file total MB", status.pageFileTotalMB},
      {L"Page file free MB", status.pageFileFreeMB},
  };
  for (const auto& slot : slots) {
    // A value equal to kShortMax still fits its slot and gets no line. Float keeps whole numbers
    // exact up to 2^24, so larger MB counts may be rounded.
    if (slot.value > static_cast<uint64_t>(kShortMax))
      lines.push_back({slot.name, static_cast<float>(slot.value)});
  }
  return lines;
}

}  // namespace kv98::measure
