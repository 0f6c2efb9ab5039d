// The disk measurement: a test file of a given number of 64 KB blocks is
// written and read back, through the system cache or straight from the
// device, then read and write rates at several block sizes and access times
// are taken on the same file. The file is deleted on close, so it is gone
// afterwards whatever happened. 1 MB = 2^20 bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device_file.h"

namespace kv98::measure {

constexpr DWORD kDiskBlockBytes = 64 << 10;  // 128 blocks = 8 MB, 2048 = 128 MB
constexpr DWORD kDetailBlockSizes[] = {4 << 10, 16 << 10, 64 << 10, 256 << 10, 1 << 20};
constexpr wchar_t kTestFilePrefix[] = L"kv98disk-";

struct DiskBenchOptions {
  std::wstring folder;  // where the test file goes, with a trailing backslash
  int blocks = 128;
  bool cached = true;
  // Platform behaviour for the uncached path (see ProbeUnbufferedSupport).
  UnbufferedSupport support = UnbufferedSupport::kHonoured;
  double sliceSeconds = 0.08;          // each block-size rate and access time
  double minCachedReadSeconds = 0.03;  // cached reads repeat the file this long
  // Cached reads are timed in this many such intervals and the one of median
  // rate is answered: one interval is short enough for a single preemption to
  // cost it a third or more of its rate.
  int cachedReadIntervals = 5;
};

// Bytes read in one timed interval and its seconds.
struct ReadInterval {
  uint64_t bytes = 0;
  double seconds = 0;
};

// The interval of median rate (bytes over seconds), the lower middle one of an
// even count; an empty interval when there are none.
ReadInterval MedianInterval(std::vector<ReadInterval> intervals);

struct BlockSizeRates {
  DWORD blockBytes = 0;
  double writeMBps = 0;  // 0: the file is smaller than one block of this size
  double readMBps = 0;
};

struct DiskFigures {
  double readMBps = 0;  // the headline: readBytes / readSeconds
  double readSeconds = 0;
  uint64_t readBytes = 0;
  double writeMBps = 0;
  double writeSeconds = 0;
  uint64_t writeBytes = 0;
  std::vector<BlockSizeRates> bySize;
  double random4kReadMs = 0;
  double random64kReadMs = 0;
  double random4kWriteMs = 0;
};

HRESULT RunDiskBench(const DiskBenchOptions& options, DiskFigures* figures);

// The folder for a test on `drive` ("C:\" or any path on the volume): the
// temporary folder when it lies on that volume (a drive's root is often not
// writable for a plain user), else the volume's root. Fails for a drive that
// does not exist.
HRESULT TestFolderFor(const std::wstring& drive, std::wstring* folder);

}  // namespace kv98::measure
