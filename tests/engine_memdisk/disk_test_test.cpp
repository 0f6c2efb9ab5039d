// DiskTest through COM: the setters set up RunTest as the disk collector uses
// them, failures leave no test file, 16-bit slots saturate with the true
// value in a detail line, and the Reserved slots answer E_NOTIMPL.
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "com_session.h"
#include "kv98_engine.h"
#include "scratch_folder.h"

using memdisk_test::LeftoverTestFiles;
using memdisk_test::TempFolder;
using Microsoft::WRL::ComPtr;

namespace {

// Exercises the in-process DiskTest object through its COM interface. The fixture creates one
// object per test once the COM session is up, and drops it before the session ends. Tests apply
// settings through the put_ methods, call RunTest, then read the figures and the indexed detail
// lines back from the same object, so the order of those calls matters. Output variables start at
// values a good answer would not give, which shows that the object really wrote them. This
// constant is the size of one unit of put_Blocks.
constexpr long kBlockBytes = 64 * 1024;

class DiskTestClass : public memdisk_test::ComSession {
 protected:
  void SetUp() override {
    ComSession::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_DiskTest, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&disk_)),
              S_OK);
  }
  void TearDown() override {
    // The pointer is null when creation failed in SetUp, because gtest still runs TearDown after a
    // fatal failure there.
    if (disk_) {
      // Reset returns the remaining reference count, so zero shows that no test leaked a
      // reference. It must come before the base TearDown, which ends the session.
      EXPECT_EQ(disk_.Reset(), 0u);
    }
    ComSession::TearDown();
  }

  HRESULT SetDrive(const wchar_t* drive) {
    BSTR b = SysAllocString(drive);
    const HRESULT hr = disk_->put_TestDrive(b);
    // The caller owns an input BSTR, so it is freed before RunTest needs the drive.
    SysFreeString(b);
    return hr;
  }

  std::wstring Description(short i) {
    BSTR text = nullptr;
    // EXPECT is used because gtest's ASSERT macros cannot appear in a function that returns a
    // value. A failed call therefore goes on and gives an empty string.
    EXPECT_EQ(disk_->get_Description(i, &text), S_OK);
    std::wstring s = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return s;
  }

  float Detail(short i) {
    float v = -1;
    EXPECT_EQ(disk_->get_Detail(i, &v), S_OK);
    return v;
  }

  ComPtr<IDiskTest> disk_;
};

}  // namespace

TEST_F(DiskTestClass, SettersThenRunTestCachedAndUncached) {
  const struct {
    const char* name;
    VARIANT_BOOL cached;
    short blocks;
  } cases[] = {
      {"cached", VARIANT_TRUE, 16},
      {"uncached", VARIANT_FALSE, 32},
  };
  // Negative until the first case has stored its count; the second case is then compared with it.
  short firstCount = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SetDrive(L"C:\\"), S_OK);
    ASSERT_EQ(disk_->put_Blocks(c.blocks), S_OK);
    ASSERT_EQ(disk_->put_Cached(c.cached), S_OK);
    float rate = -1;
    ASSERT_EQ(disk_->RunTest(&rate), S_OK);
    double elapsed = -1;
    long bytes = -1;
    ASSERT_EQ(disk_->get_ElapsedTime(&elapsed), S_OK);
    ASSERT_EQ(disk_->get_BytesMoved(&bytes), S_OK);
    EXPECT_GT(rate, 0.f);
    EXPECT_GT(elapsed, 0.0);
    ASSERT_GT(bytes, 0);
    // With 16 blocks a pass is 16 * 65536 = 1048576 bytes, and with 32 it is 2097152, so the total
    // must be a multiple of that.
    EXPECT_EQ(bytes % (c.blocks * kBlockBytes), 0) << "whole passes over the Blocks";
    // The rate is in units of 2^20 bytes per second: 104857600 bytes in 0.5 s gives 200, with 0.2
    // allowed either way.
    EXPECT_NEAR(rate, bytes / elapsed / (1 << 20), 0.001 * rate);

    short n = -1;
    ASSERT_EQ(disk_->get_NDetails(&n), S_OK);
    EXPECT_EQ(n, 18);
    if (firstCount < 0) firstCount = n;
    EXPECT_EQ(n, firstCount) << "both runs give the same detail list";
    EXPECT_EQ(Description(0), L"Write 4 KB blocks MB/s");
    EXPECT_EQ(Description(17), L"Cluster size bytes");
    EXPECT_GT(Detail(5), 0.f);  // 64 KB reads
    EXPECT_TRUE(LeftoverTestFiles(TempFolder()).empty());
  }
}

TEST_F(DiskTestClass, ABadDriveFailsAndLeavesNoFile) {
  ASSERT_EQ(disk_->put_Blocks(8), S_OK);
  float rate = -1;
  ASSERT_EQ(disk_->RunTest(&rate), S_OK);  // a good run first: its figures must go
  if (GetDriveTypeW(L"Q:\\") != DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "Q: exists here";
  ASSERT_EQ(SetDrive(L"Q:\\"), S_OK);
  // Only the first round can show that the good run's figures are cleared; the second starts from
  // figures that are already zero.
  for (const VARIANT_BOOL cached : {VARIANT_TRUE, VARIANT_FALSE}) {
    ASSERT_EQ(disk_->put_Cached(cached), S_OK);
    rate = -1;
    EXPECT_TRUE(FAILED(disk_->RunTest(&rate)));
    // The variable was set back to -1, so a zero here proves that a failing RunTest still writes
    // its output.
    EXPECT_EQ(rate, 0.f);
    double elapsed = -1;
    long bytes = -1;
    short n = -1;
    ASSERT_EQ(disk_->get_ElapsedTime(&elapsed), S_OK);
    ASSERT_EQ(disk_->get_BytesMoved(&bytes), S_OK);
    ASSERT_EQ(disk_->get_NDetails(&n), S_OK);
    EXPECT_EQ(elapsed, 0.0);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(n, 0);
  }
  EXPECT_TRUE(LeftoverTestFiles(TempFolder()).empty());
  EXPECT_TRUE(LeftoverTestFiles(L"C:\\").empty());
}

TEST_F(DiskTestClass, RejectsBadSettings) {
  EXPECT_EQ(disk_->put_Blocks(0), E_INVALIDARG);
  EXPECT_EQ(disk_->put_Blocks(-5), E_INVALIDARG);
  EXPECT_EQ(disk_->put_TestDrive(nullptr), E_INVALIDARG);
  EXPECT_EQ(disk_->Reserved10(), E_NOTIMPL);
  EXPECT_EQ(disk_->Reserved12(), E_NOTIMPL);
  EXPECT_EQ(disk_->Reserved23(), E_NOTIMPL);
}

TEST_F(DiskTestClass, SpaceSaturatesWithTheTrueValueInTheDetails) {
  ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &freeToCaller, &total, &totalFree));
  const double freeMB = static_cast<double>(freeToCaller.QuadPart >> 20);
  const double totalMB = static_cast<double>(total.QuadPart >> 20);
  // Four blocks are only 256 KB, enough here because the test looks at the space figures and not
  // at the speed.
  ASSERT_EQ(disk_->put_Blocks(4), S_OK);
  float rate = -1;
  ASSERT_EQ(disk_->RunTest(&rate), S_OK);

  short freeSlot = -1, totalSlot = -1, cluster = -1;
  ASSERT_EQ(disk_->get_FreeSpace(&freeSlot), S_OK);
  ASSERT_EQ(disk_->get_TotalSpace(&totalSlot), S_OK);
  ASSERT_EQ(disk_->get_ClusterSize(&cluster), S_OK);
  // A total of 20480 MB comes back unchanged, while 512000 MB does not fit a short and comes back
  // as 32767.
  EXPECT_EQ(totalSlot, totalMB > 32767 ? 32767 : static_cast<short>(totalMB));
  // Below the limit the exact free figure may shift between the two readings, so the slot is
  // compared only when it must be saturated.
  if (freeMB > 32767) {
    EXPECT_EQ(freeSlot, 32767);
  }
  EXPECT_GT(cluster, 0);
  EXPECT_EQ(Description(15), L"Free space MB");
  EXPECT_EQ(Description(16), L"Total space MB");
  // Free space moves while the test runs; 1% covers that.
  EXPECT_NEAR(Detail(15), freeMB, 0.01 * freeMB);
  // The total stays put, so it is compared exactly, after the same rounding to float that the
  // detail line goes through.
  EXPECT_EQ(Detail(16), static_cast<float>(totalMB));
}

TEST_F(DiskTestClass, DriveFactsFromTheSystem) {
  BSTR type = nullptr, current = nullptr, flags = nullptr;
  // No drive has been set and no test run, so these getters must answer from the object's initial
  // state.
  ASSERT_EQ(disk_->get_DriveType(&type), S_OK);
  EXPECT_STREQ(type, L"Fixed");
  ASSERT_EQ(disk_->get_CurrentDrive(&current), S_OK);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current[1], L':');
  ASSERT_EQ(disk_->get_CompatFlags(&flags), S_OK);
  EXPECT_GT(SysStringLen(flags), 0u);
  SysFreeString(type);
  SysFreeString(current);
  SysFreeString(flags);

  float cacheNow = -1;
  const HRESULT now = disk_->get_CacheNow(&cacheNow);
  if (SUCCEEDED(now)) {
    EXPECT_GE(cacheNow, 0.f);
  }
  // The odd starting value makes the zero check below meaningful: a failing call has to overwrite
  // it.
  DATE date = 123;
  const HRESULT scan = disk_->get_LastScanDate(&date);
  // A system that keeps no date answers an error, never a made-up date.
  if (FAILED(scan)) {
    EXPECT_EQ(date, 0.0);
  }
}
