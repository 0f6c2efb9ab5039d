// The disk passes on the real platform: figures from a cached and an uncached
// run, the test file gone afterwards (also after a failure), the choice of
// folder, and the fixed detail list.
#include <windows.h>

#include <gtest/gtest.h>

#include "measure/device_file.h"
#include "measure/disk_bench.h"
#include "measure/disk_details.h"
#include "scratch_folder.h"

namespace m = kv98::measure;
using memdisk_test::LeftoverTestFiles;
using memdisk_test::TempFolder;

namespace {

// Runs the disk measurement on real files in the temporary folder and checks its figures, its
// clean-up and its failures. QuickOptions builds the shared settings, with very short time slices
// so that a run ends quickly, and asks the platform whether unbuffered access is honoured there.
// The other tests need no measurement: they check the choice of the median interval, the choice of
// folder and the list of detail lines from values made up by hand.
m::DiskBenchOptions QuickOptions(int blocks, bool cached) {
  m::DiskBenchOptions options;
  options.folder = TempFolder();
  options.blocks = blocks;
  options.cached = cached;
  options.sliceSeconds = 0.005;
  options.minCachedReadSeconds = 0.005;
  // The answer belongs to a particular folder, so the folder has to be set before this call.
  EXPECT_EQ(m::ProbeUnbufferedSupport(options.folder, &options.support), S_OK);
  return options;
}

}  // namespace

TEST(DiskBench, CachedAndUncachedRunsMeasureAndLeaveNoFile) {
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "cached" : "uncached");
    const m::DiskBenchOptions options = QuickOptions(32, cached);
    m::DiskFigures f;
    ASSERT_EQ(m::RunDiskBench(options, &f), S_OK);
    // A block is 64 KB, so 32 of them make a file of 2 MB.
    const uint64_t fileBytes = uint64_t{32} * m::kDiskBlockBytes;
    EXPECT_EQ(f.writeBytes, fileBytes);
    ASSERT_GE(f.readBytes, fileBytes);
    // A cached run may read the file several times to fill its minimum time, but stopping part-way
    // would leave a remainder here.
    EXPECT_EQ(f.readBytes % fileBytes, 0u) << "reads cover whole passes over the file";
    if (!cached) {
      EXPECT_EQ(f.readBytes, fileBytes) << "the device is read once";
    }
    EXPECT_GT(f.readSeconds, 0);
    // The tolerance is a millionth of the rate itself, so it suits slow and fast disks alike.
    EXPECT_NEAR(f.readMBps, f.readBytes / f.readSeconds / (1 << 20), 1e-6 * f.readMBps);
    EXPECT_GT(f.writeMBps, 0);
    ASSERT_EQ(f.bySize.size(), std::size(m::kDetailBlockSizes));
    for (const m::BlockSizeRates& r : f.bySize) {
      EXPECT_GT(r.writeMBps, 0) << r.blockBytes;
      EXPECT_GT(r.readMBps, 0) << r.blockBytes;
    }
    EXPECT_GT(f.random4kReadMs, 0);
    EXPECT_GT(f.random64kReadMs, 0);
    EXPECT_GT(f.random4kWriteMs, 0);
    EXPECT_TRUE(LeftoverTestFiles(options.folder).empty());
  }
}

// Intervals are ranked by bytes divided by seconds, and the answer is one of them, not an average.
// In the even case the rates are 400, 200, 300 and 100 MB/s; sorted, the second of four is 200,
// which is the 2 MB interval.
TEST(DiskBench, TheCachedFigureIsTheIntervalOfMedianRate) {
  const uint64_t mb = 1 << 20;
  struct Case {
    const char* name;
    std::vector<m::ReadInterval> intervals;
    uint64_t bytes;
    double seconds;
  } cases[] = {
      {"none", {}, 0, 0},
      {"one", {{8 * mb, 0.03}}, 8 * mb, 0.03},
      // 1000, 100 (preempted), 1100, 900, 1000 MB/s: by rate, not by bytes or time.
      {"a preempted interval is not the answer",
       {{32 * mb, 0.032}, {8 * mb, 0.08}, {40 * mb, 0.0364}, {32 * mb, 0.0356}, {24 * mb, 0.024}},
       32 * mb,
       0.032},
      {"even count: the lower middle",
       {{4 * mb, 0.01}, {2 * mb, 0.01}, {3 * mb, 0.01}, {1 * mb, 0.01}},
       2 * mb,
       0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const m::ReadInterval got = m::MedianInterval(c.intervals);
    EXPECT_EQ(got.bytes, c.bytes);
    EXPECT_EQ(got.seconds, c.seconds);
  }
}

TEST(DiskBench, BlockSizesLargerThanTheFileAreNotMeasured) {
  m::DiskFigures f;
  ASSERT_EQ(m::RunDiskBench(QuickOptions(2, true), &f), S_OK);  // a 128 KB file
  // Sizes that don't fit keep their place in the list with rates of zero, so an index means the
  // same block size for any file.
  ASSERT_EQ(f.bySize.size(), 5u);
  EXPECT_GT(f.bySize[2].readMBps, 0);   // 64 KB
  EXPECT_EQ(f.bySize[3].readMBps, 0);   // 256 KB
  EXPECT_EQ(f.bySize[4].writeMBps, 0);  // 1 MB
}

TEST(DiskBench, FailuresLeaveNoFileBehind) {
  const struct {
    const char* name;
    std::wstring folder;
    int blocks;
    HRESULT expected;
  } cases[] = {
      {"no blocks", TempFolder(), 0, E_INVALIDARG},
      {"missing folder", L"C:\\no such folder\\", 4, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m::DiskBenchOptions options = QuickOptions(c.blocks, false);
    // Replaced only after QuickOptions has probed the existing temporary folder, so the failure
    // comes from the run and not from the probe.
    options.folder = c.folder;
    m::DiskFigures f;
    // A planted figure shows that a failing run clears the result and doesn't just leave it alone.
    f.readMBps = 123;
    EXPECT_EQ(m::RunDiskBench(options, &f), c.expected);
    EXPECT_EQ(f.readMBps, 0) << "a failed run reports no figures";
    EXPECT_TRUE(LeftoverTestFiles(TempFolder()).empty());
  }
}

TEST(DiskBench, TestFolderIsTheTempFolderOnItsDrive) {
  std::wstring folder;
  ASSERT_EQ(m::TestFolderFor(L"C:\\", &folder), S_OK);
  const std::wstring temp = TempFolder();
  // The temporary folder is used only when it lies on the drive asked for; otherwise the drive's
  // root is taken. The letter is accepted in either case.
  if (temp.size() > 2 && (temp[0] == L'C' || temp[0] == L'c') && temp[1] == L':') {
    EXPECT_EQ(folder, temp);
  } else {
    EXPECT_EQ(folder, L"C:\\");
  }
  EXPECT_TRUE(FAILED(m::TestFolderFor(L"", &folder)));
  // Wine maps a few letters; Q: is not among them in a fresh prefix.
  if (GetDriveTypeW(L"Q:\\") == DRIVE_NO_ROOT_DIR) {
    EXPECT_TRUE(FAILED(m::TestFolderFor(L"Q:\\", &folder)));
    // The variable held a path after the first call, so being empty now shows that a failure
    // clears it.
    EXPECT_TRUE(folder.empty());
  }
}

TEST(DiskDetails, EighteenLinesInAFixedOrder) {
  m::DiskFigures f;
  // Every size gets its own pair of rates, 4 and 8 for 4 KB up to 1024 and 2048 for 1 MB, so a
  // swapped row or column would show.
  for (DWORD size : m::kDetailBlockSizes) f.bySize.push_back({size, size / 1024.0, size / 512.0});
  f.random4kReadMs = 0.25;
  f.random64kReadMs = 0.5;
  f.random4kWriteMs = 0.75;
  f.writeMBps = 400;
  f.writeSeconds = 0.3;
  m::DriveSpace space{78848, 257000, 65536};
  const auto lines = m::DiskDetailLines(f, space);
  // Five sizes with a write and a read line make ten; three random figures, two for the write pass
  // and three for the drive bring it to 18.
  ASSERT_EQ(lines.size(), m::kDiskDetailCount);
  const struct {
    size_t index;
    const wchar_t* description;
    float value;
  } expected[] = {
      {0, L"Write 4 KB blocks MB/s", 4},    {1, L"Read 4 KB blocks MB/s", 8},
      {8, L"Write 1 MB blocks MB/s", 1024}, {9, L"Read 1 MB blocks MB/s", 2048},
      {10, L"Random 4 KB read ms", 0.25f},  {11, L"Random 64 KB read ms", 0.5f},
      {12, L"Random 4 KB write ms", 0.75f}, {13, L"Write pass MB/s", 400},
      {14, L"Write pass seconds", 0.3f},    {15, L"Free space MB", 78848},
      {16, L"Total space MB", 257000},      {17, L"Cluster size bytes", 65536},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(lines[e.index].description, e.description);
    // Exact comparison works because the chosen values survive the conversion to float, and 0.3 is
    // rounded to the same float on both sides.
    EXPECT_EQ(lines[e.index].value, e.value);
  }
  // A run that failed before its details still yields the same list.
  EXPECT_EQ(m::DiskDetailLines(m::DiskFigures(), m::DriveSpace()).size(), m::kDiskDetailCount);
}
