// CpuTest: integer and floating-point rates on as many threads as asked, the
// processor's identity and features from CPUID, its measured clock and load.
#include <windows.h>

#include <string>
#include <vector>

#include "bstr_result.h"
#include "classes.h"
#include "com_guard.h"
#include "detail_list.h"
#include "dispatch_object.h"
#include "engine_settings.h"
#include "kv98_engine.h"
#include "measure/cpu_clock.h"
#include "measure/cpu_kernels.h"
#include "measure/cpu_identity.h"
#include "saturate.h"

namespace kv98 {
namespace {

namespace m = kv98::measure;

// Measures the processor on request and keeps the results for the detail list. CPUID facts are
// decoded once, at construction; IntegerTest, FloatTest, get_LowMips and get_ClockMHz each store
// their result in a member, and the detail getters rebuild the lines from those members. A caller
// therefore runs the tests first and reads the details afterwards. get_CpuLoad measures afresh on
// each call and stores nothing.
constexpr DWORD kClockMs = 100;
constexpr DWORD kLoadMs = 250;

// Widens char by char without a code page, so it suits ASCII text only.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// True is -1, as in VARIANT_TRUE, not the 1 of C++.
long Flag(bool b) { return b ? -1 : 0; }

class CpuTest final : public DispatchObject<ICpuTest> {
 public:
  CpuTest() : facts_(m::DecodeCpuid(m::HardwareCpuid())) {}

  HRESULT STDMETHODCALLTYPE IntegerTest(long threads, float* mips) override {
    if (!mips) return E_POINTER;
    *mips = 0;
    return ComGuard([&] {
      // MeasureMs returns milliseconds and MeasureRate takes seconds, hence the division by
      // 1000.0. The whole result is kept so that Details can list the rate of each thread. If the
      // measurement throws, integer_ still holds the previous run while *mips stays 0.
      integer_ = m::MeasureRate(m::RunIntegerKernel, m::kIntegerOpsPerPass, threads,
                                MeasureMs(m::kRateMs) / 1000.0);
      *mips = static_cast<float>(integer_.total / 1e6);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE FloatTest(long threads, float* mflops) override {
    if (!mflops) return E_POINTER;
    *mflops = 0;
    return ComGuard([&] {
      float_ = m::MeasureRate(m::RunFloatKernel, m::kFloatOpsPerPass, threads,
                              MeasureMs(m::kRateMs) / 1000.0);
      *mflops = static_cast<float>(float_.total / 1e6);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_CpuName(BSTR* pVal) override {
    return ComGuard([&] {
      // Without a brand string the vendor string serves as the name. The null check on pVal is
      // left to ReturnBstr.
      return ReturnBstr(Wide(facts_.brand.empty() ? facts_.vendor : facts_.brand), pVal);
    });
  }
  HRESULT STDMETHODCALLTYPE get_ClockMHz(short* pVal) override {
    if (!pVal) return E_POINTER;
    // Measured on the first call and reused afterwards. A result of 0 or less does not count as
    // known, so the next call measures again.
    if (clockMHz_ <= 0) clockMHz_ = m::MeasureClockMHz(MeasureMs(kClockMs) / 1000.0);
    *pVal = SaturateShort(clockMHz_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CpuCount(short* pVal) override {
    if (!pVal) return E_POINTER;
    // Counts logical processors over all processor groups; one group holds at most 64.
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (count == 0) return HRESULT_FROM_WIN32(GetLastError());
    *pVal = SaturateShort(count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CpuIdText(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(Wide(m::CpuIdText(facts_)), pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_CpuLoad(short* pVal) override {
    if (!pVal) return E_POINTER;
    const double load = m::MeasureCpuLoadPercent(MeasureMs(kLoadMs));
    // A negative load marks a failed measurement, since 0 is a proper answer for an idle machine.
    if (load < 0) return E_FAIL;
    *pVal = SaturateShort(load);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LowMips(short* pVal) override {
    if (!pVal) return E_POINTER;
    return ComGuard([&] {
      // Runs on one thread whatever IntegerTest was asked for, and leaves integer_ alone. lowMips_
      // keeps the full double, so the detail line is not limited to the range of a short.
      lowMips_ = m::MeasureRate(m::RunIntegerKernel, m::kIntegerOpsPerPass, 1,
                                MeasureMs(m::kLowMipsMs) / 1000.0)
                     .total /
                 1e6;
      *pVal = SaturateShort(lowMips_);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved16() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NDetails(short* pVal) override {
    return ComGuard([&] { return Details().Count(pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short index, float* pVal) override {
    return ComGuard([&] { return Details().Detail(index, pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_Description(short index, BSTR* pVal) override {
    return ComGuard([&] { return Details().Description(index, pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_HasMMX(long* pVal) override { return Answer(facts_.mmx, pVal); }
  HRESULT STDMETHODCALLTYPE get_Has3DNow(long* pVal) override {
    return Answer(facts_.amd3dnow, pVal);
  }
  HRESULT STDMETHODCALLTYPE get_HasKNI(long* pVal) override { return Answer(facts_.sse, pVal); }
  HRESULT STDMETHODCALLTYPE get_HasPSN(long* pVal) override { return Answer(facts_.psn, pVal); }
  HRESULT STDMETHODCALLTYPE get_SerialNumber(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(Wide(facts_.serial), pVal); });
  }

 private:
  static HRESULT Answer(bool flag, long* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = Flag(flag);
    return S_OK;
  }

  // The details of what has been measured so far, in a fixed order.
  const DetailList& Details() {
    // Rebuilding from scratch means an index can change its meaning between calls: index 0 may be
    // a cache line at first and becomes thread 1's MIPS once IntegerTest has run. Callers should
    // read the count and the lines again after each test.
    details_.Clear();
    for (size_t i = 0; i < integer_.perThread.size(); ++i) {
      details_.Add(L"Integer MIPS, thread " + std::to_wstring(i + 1),
                   static_cast<float>(integer_.perThread[i] / 1e6));
    }
    for (size_t i = 0; i < float_.perThread.size(); ++i) {
      details_.Add(L"Floating-point MFLOPS, thread " + std::to_wstring(i + 1),
                   static_cast<float>(float_.perThread[i] / 1e6));
    }
    if (lowMips_ > 0) details_.Add(L"Single-thread MIPS", static_cast<float>(lowMips_));
    if (clockMHz_ > 0) details_.Add(L"Measured clock (MHz)", static_cast<float>(clockMHz_));
    for (int i = 0; i < facts_.cacheCount; ++i) {
      const m::CacheLevel& c = facts_.caches[i];
      // A type other than 'D' or 'I' gets no word: level 1 with 'D' gives "L1 data cache (KB)",
      // level 2 with another type "L2 cache (KB)".
      const wchar_t* kind = c.type == 'D' ? L" data" : c.type == 'I' ? L" instruction" : L"";
      details_.Add(L"L" + std::to_wstring(c.level) + kind + L" cache (KB)",
                   static_cast<float>(c.sizeKB));
    }
    return details_;
  }

  const m::CpuFacts facts_;
  m::RateResult integer_, float_;
  // Zero stands for not measured yet, here and in clockMHz_; Details then leaves the line out.
  double lowMips_ = 0;
  double clockMHz_ = 0;
  DetailList details_;
};

}  // namespace

HRESULT CreateCpuTest(REFIID riid, void** ppv) { return CreateEngineObject<CpuTest>(riid, ppv); }

}  // namespace kv98
