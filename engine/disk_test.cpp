// DiskTest's members. TestDrive, Cached and Blocks set up the next RunTest,
// which measures and keeps its figures; the drive and cache members read the
// system on each call, for the test drive.
#include "disk_test.h"

#include <algorithm>
#include <cstdint>

#include "bstr_result.h"
#include "classes.h"
#include "com_guard.h"
#include "engine_settings.h"
#include "measure/disk_details.h"
#include "measure/drive_info.h"
#include "saturate.h"

namespace kv98 {

namespace m = kv98::measure;

namespace {

// The block-size rates and access times share this; the main passes over
// the Blocks come on top (128 MB from the device takes a few tenths).
constexpr DWORD kDetailMs = 1000;
// The number of slices that share kDetailMs: 2 * 5 + 3 = 13.
constexpr int kTimedDetails = 2 * 5 + 3;
// The largest 32-bit long, which a double holds exactly; get_BytesMoved clamps to it.
constexpr double kLongMax = 2147483647.0;

// The pointer to member picks which space figure is stored, so free space, total space and cluster
// size share one body. *pVal is written only on success, which is why the callers set it to 0
// first.
HRESULT SpaceSlot(const std::wstring& root, short* pVal, uint64_t m::DriveSpace::*field) {
  m::DriveSpace space;
  const HRESULT hr = m::ReadDriveSpace(root, &space);
  if (FAILED(hr)) return hr;
  *pVal = SaturateShort(static_cast<double>(space.*field));
  return S_OK;
}

}  // namespace

// Worked out from testDrive_ on each call. put_TestDrive checks only for an empty text, so a drive
// that has no volume root is reported by the members that call this.
HRESULT DiskTest::Root(std::wstring* root) const { return m::VolumeRoot(testDrive_, root); }

HRESULT DiskTest::Support(const std::wstring& folder, m::UnbufferedSupport* support) {
  // Probes only when the folder differs from the last one probed with success. probedFolder_ is
  // set after the probe, so a failed probe is tried again on the next call.
  if (probedFolder_ != folder) {
    const HRESULT hr = m::ProbeUnbufferedSupport(folder, &support_);
    if (FAILED(hr)) return hr;
    probedFolder_ = folder;
  }
  *support = support_;
  return S_OK;
}

HRESULT DiskTest::get_DriveType(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = Root(&root);
    if (FAILED(hr)) return hr;
    return ReturnBstr(m::DriveTypeText(GetDriveTypeW(root.c_str())), pVal);
  });
}

HRESULT DiskTest::get_CurrentDrive(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = m::CurrentDriveRoot(&root);
    if (FAILED(hr)) return hr;
    return ReturnBstr(root, pVal);
  });
}

HRESULT DiskTest::put_TestDrive(BSTR drive) {
  // By COM convention a null BSTR is an empty string, so both are refused alike and the earlier
  // drive stays set.
  if (!drive || SysStringLen(drive) == 0) return E_INVALIDARG;
  return ComGuard([&] {
    testDrive_.assign(drive, SysStringLen(drive));
    return S_OK;
  });
}

HRESULT DiskTest::put_Cached(VARIANT_BOOL cached) {
  // Anything but 0 counts as true, so a caller that passes 1 instead of VARIANT_TRUE (-1) is
  // understood too.
  cached_ = cached != VARIANT_FALSE;
  return S_OK;
}

HRESULT DiskTest::put_Blocks(short blocks) {
  // A refused count leaves the earlier setting in place.
  if (blocks < 1) return E_INVALIDARG;
  blocks_ = blocks;
  return S_OK;
}

HRESULT DiskTest::RunTest(float* mbPerSecond) {
  if (!mbPerSecond) return E_POINTER;
  *mbPerSecond = 0;
  return ComGuard([&] {
    // The old results go before anything can fail, so a run that stops early does not leave the
    // previous run's figures for the getters to report.
    figures_ = m::DiskFigures();
    details_.Clear();
    m::DiskBenchOptions options;
    HRESULT hr = m::TestFolderFor(testDrive_, &options.folder);
    if (FAILED(hr)) return hr;
    std::wstring root;
    hr = Root(&root);
    if (FAILED(hr)) return hr;
    options.blocks = blocks_;
    options.cached = cached_;
    // Only a run against the device needs to know what unbuffered access the folder supports; a
    // cached run skips the probe and its cost.
    if (!cached_) {
      hr = Support(options.folder, &options.support);
      if (FAILED(hr)) return hr;
    }
    // At full length a slice is 1000 / 1000.0 / 13, about 0.077 s. With QuickMs at 13 it would be
    // 0.001 s, and the floor lifts it to 0.002 s.
    options.sliceSeconds = std::max(0.002, MeasureMs(kDetailMs) / 1000.0 / kTimedDetails);
    // Keeps the cached read from outlasting a slice shortened by QuickMs; the minimum can only go
    // down here, not up.
    options.minCachedReadSeconds = std::min(options.minCachedReadSeconds, options.sliceSeconds);

    // Figures gather in a local and reach figures_ only at the end, so a failure of the bench or
    // of the space query leaves the cleared values in place.
    m::DiskFigures figures;
    hr = m::RunDiskBench(options, &figures);
    if (FAILED(hr)) return hr;
    m::DriveSpace space;
    hr = m::ReadDriveSpace(root, &space);
    if (FAILED(hr)) return hr;
    for (const m::DetailLine& line : m::DiskDetailLines(figures, space)) {
      details_.Add(line.description, line.value);
    }
    figures_ = figures;
    *mbPerSecond = static_cast<float>(figures_.readMBps);
    return S_OK;
  });
}

// The three detail members serve the lines RunTest stored and measure nothing. Before the first
// run the count is 0 and an index is refused with E_INVALIDARG.
HRESULT DiskTest::get_NDetails(short* pVal) { return details_.Count(pVal); }
HRESULT DiskTest::get_Description(short index, BSTR* pVal) {
  return ComGuard([&] { return details_.Description(index, pVal); });
}
HRESULT DiskTest::get_Detail(short index, float* pVal) { return details_.Detail(index, pVal); }

// Covers the reading part of the last run, as does the rate RunTest returns.
HRESULT DiskTest::get_ElapsedTime(double* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = figures_.readSeconds;
  return S_OK;
}

// A long has 32 bits on Windows, so the count is clamped as a double before the cast: 4294967296
// bytes read are reported as 2147483647 instead of wrapping.
HRESULT DiskTest::get_BytesMoved(long* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<long>(std::min(static_cast<double>(figures_.readBytes), kLongMax));
  return S_OK;
}

// The limits are read without naming a drive, so TestDrive has no influence. On failure *pVal
// stays 0, and only the HRESULT tells that from a real 0.
HRESULT DiskTest::get_CacheMin(float* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  m::FileCacheSizes sizes;
  const HRESULT hr = m::ReadFileCacheLimits(&sizes);
  if (SUCCEEDED(hr)) *pVal = static_cast<float>(sizes.minMB);
  return hr;
}

HRESULT DiskTest::get_CacheMax(float* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  m::FileCacheSizes sizes;
  const HRESULT hr = m::ReadFileCacheLimits(&sizes);
  if (SUCCEEDED(hr)) *pVal = static_cast<float>(sizes.maxMB);
  return hr;
}

HRESULT DiskTest::get_CacheNow(float* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  double mb = 0;
  const HRESULT hr = m::ReadFileCacheNowMB(&mb);
  if (SUCCEEDED(hr)) *pVal = static_cast<float>(mb);
  return hr;
}

HRESULT DiskTest::get_CompatFlags(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return ComGuard([&] {
    std::wstring root, text;
    HRESULT hr = Root(&root);
    if (FAILED(hr)) return hr;
    hr = m::VolumeFlagsText(root, &text);
    if (FAILED(hr)) return hr;
    return ReturnBstr(text, pVal);
  });
}

HRESULT DiskTest::get_RecycleBinMaxPct(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    double percent = 0;
    HRESULT hr = Root(&root);
    if (FAILED(hr)) return hr;
    hr = m::RecycleBinMaxPercent(root, &percent);
    if (FAILED(hr)) return hr;
    *pVal = SaturateShort(percent);
    return S_OK;
  });
}

HRESULT DiskTest::get_RecycleBinCurrentSize(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    double mb = 0;
    HRESULT hr = Root(&root);
    if (FAILED(hr)) return hr;
    hr = m::RecycleBinMB(root, &mb);
    if (FAILED(hr)) return hr;
    *pVal = SaturateShort(mb);
    return S_OK;
  });
}

// *pVal starts as 0, which is itself a valid DATE, so a caller must judge success by the HRESULT.
// get_LastOptDate takes the same path with the other maintenance kind.
HRESULT DiskTest::get_LastScanDate(DATE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = Root(&root);
    if (FAILED(hr)) return hr;
    return m::LastMaintenanceDate(root, m::DriveMaintenance::kScan, pVal);
  });
}

HRESULT DiskTest::get_LastOptDate(DATE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = Root(&root);
    if (FAILED(hr)) return hr;
    return m::LastMaintenanceDate(root, m::DriveMaintenance::kOptimise, pVal);
  });
}

// The figure is in megabytes and the slot is a short, so the largest value that can be reported is
// 32767 MB, just under 32 GB. The same holds for get_TotalSpace.
HRESULT DiskTest::get_FreeSpace(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = Root(&root);
    return FAILED(hr) ? hr : SpaceSlot(root, pVal, &m::DriveSpace::freeMB);
  });
}

HRESULT DiskTest::get_TotalSpace(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = Root(&root);
    return FAILED(hr) ? hr : SpaceSlot(root, pVal, &m::DriveSpace::totalMB);
  });
}

// Counted in bytes, unlike the other two space members: 4096 fits the short as it is, while 65536
// lies beyond its range and depends on SaturateShort.
HRESULT DiskTest::get_ClusterSize(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return ComGuard([&] {
    std::wstring root;
    const HRESULT hr = Root(&root);
    return FAILED(hr) ? hr : SpaceSlot(root, pVal, &m::DriveSpace::clusterBytes);
  });
}

HRESULT CreateDiskTest(REFIID riid, void** ppv) { return CreateEngineObject<DiskTest>(riid, ppv); }

}  // namespace kv98
