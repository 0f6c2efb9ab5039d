// MemoryTest's members. AccessTest measures; the speed members answer its
// figures; the memory and page-file members read the system on each call.
#include "memory_test.h"

#include <algorithm>

#include "bstr_result.h"
#include "classes.h"
#include "com_guard.h"
#include "engine_settings.h"
#include "measure/memory_details.h"
#include "measure/memory_status.h"
#include "saturate.h"

namespace kv98 {

namespace m = kv98::measure;

namespace {

// AccessTest fills figures_ and details_, which the speed, description and detail getters then
// read without measuring again, so a client calls it first. A run that fails leaves the speeds at
// zero instead of showing an older result. The status getters keep nothing between calls, so two
// of them read in a row can describe different moments. StatusSlot and SpeedSlot hold the pointer
// check and conversion that the memory and speed properties share.
constexpr DWORD kMemoryMs = 1000;  // the timed passes; allocation comes on top
constexpr int kTimedFigures = 3 + m::kCurvePoints;

// A run of kMemoryMs or longer keeps the option defaults; only a shorter one is cut down.
m::MemoryBenchOptions OptionsFor(DWORD ms) {
  m::MemoryBenchOptions options;
  if (ms < kMemoryMs) {
    // Shortened for tests: one pass per figure, shared out over the figures.
    options.headlinePasses = 1;
    options.passes = 1;
    // The share has a floor: ms = 0 gives minPassSeconds = 0.0005 rather than 0.
    options.minPassSeconds = std::max(0.0005, ms / 1000.0 / kTimedFigures);
  }
  return options;
}

// Takes a new snapshot on each call and lets the field callback pick the member to answer. The
// value goes through SaturateShort because a short ends at 32767, while 64 GB is already 65536 MB.
// If the read fails, the caller's slot stays 0.
template <class Field>
HRESULT StatusSlot(short* pVal, Field field) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  m::MemoryStatus status;
  const HRESULT hr = m::ReadMemoryStatus(&status);
  if (FAILED(hr)) return hr;
  *pVal = SaturateShort(static_cast<double>(field(status)));
  return S_OK;
}

HRESULT SpeedSlot(float* pVal, double value) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<float>(value);
  return S_OK;
}

}  // namespace

HRESULT MemoryTest::AccessTest(float* mbPerSecond) {
  if (!mbPerSecond) return E_POINTER;
  *mbPerSecond = 0;
  return ComGuard([&] {
    figures_ = m::MemoryFigures();
    details_.Clear();
    m::MemoryFigures figures;
    HRESULT hr = m::MeasureMemory(OptionsFor(MeasureMs(kMemoryMs)), &figures);
    if (FAILED(hr)) return hr;
    m::MemoryStatus status;
    hr = m::ReadMemoryStatus(&status);
    if (FAILED(hr)) return hr;
    for (const m::DetailLine& line : m::MemoryDetailLines(figures, status)) {
      details_.Add(line.description, line.value);
    }
    // Stored last: when the measurement or the status read after it fails, the lambda has already
    // returned and figures_ is still zeroed.
    figures_ = figures;
    *mbPerSecond = static_cast<float>(figures_.accessMBps);
    return S_OK;
  });
}

HRESULT MemoryTest::get_InstalledMB(short* pVal) {
  return StatusSlot(pVal, [](const m::MemoryStatus& s) { return s.installedMB; });
}
HRESULT MemoryTest::get_FreeMB(short* pVal) {
  return StatusSlot(pVal, [](const m::MemoryStatus& s) { return s.freeMB; });
}
HRESULT MemoryTest::get_UsedPercent(short* pVal) {
  return StatusSlot(pVal, [](const m::MemoryStatus& s) { return s.usedPercent; });
}
HRESULT MemoryTest::get_PageFileTotalMB(short* pVal) {
  return StatusSlot(pVal, [](const m::MemoryStatus& s) { return s.pageFileTotalMB; });
}
HRESULT MemoryTest::get_PageFileFreeMB(short* pVal) {
  return StatusSlot(pVal, [](const m::MemoryStatus& s) { return s.pageFileFreeMB; });
}

HRESULT MemoryTest::get_ReadSpeed(float* pVal) { return SpeedSlot(pVal, figures_.readMBps); }
HRESULT MemoryTest::get_WriteSpeed(float* pVal) { return SpeedSlot(pVal, figures_.writeMBps); }
HRESULT MemoryTest::get_CopySpeed(float* pVal) { return SpeedSlot(pVal, figures_.copyMBps); }

HRESULT MemoryTest::get_NDetails(short* pVal) { return details_.Count(pVal); }
HRESULT MemoryTest::get_Description(short index, BSTR* pVal) {
  return ComGuard([&] { return details_.Description(index, pVal); });
}
HRESULT MemoryTest::get_Detail(short index, float* pVal) { return details_.Detail(index, pVal); }

HRESULT MemoryTest::get_PageFileDriverName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // Building the std::wstring can throw, so it runs inside ComGuard, as in the other members that
  // build strings.
  return ComGuard([&] { return ReturnBstr(m::PagingFileName(), pVal); });
}

HRESULT CreateMemoryTest(REFIID riid, void** ppv) {
  return CreateEngineObject<MemoryTest>(riid, ppv);
}

}  // namespace kv98
