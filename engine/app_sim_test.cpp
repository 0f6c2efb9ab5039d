// AppSimTest: three application-like workloads (integer coding and sorting, a
// floating-point image filter, an SSE2 image blend), each scored against a fixed
// reference time: score = reference / best measured time x 100.
#include <windows.h>

#include <memory>
#include <string>

#include "classes.h"
#include "com_guard.h"
#include "detail_list.h"
#include "dispatch_object.h"
#include "engine_settings.h"
#include "kv98_engine.h"
#include "measure/app_kernels.h"
#include "measure/interval_time.h"
#include "measure/processor_rotation.h"
#include "measure/stopwatch.h"

namespace kv98 {
namespace {

namespace m = kv98::measure;

// Times each workload on request and keeps its latest result in an Outcome, from which the detail
// properties build their list. The three test methods differ only in the workload, reference time
// and Outcome they pass to Run, and share one lazily made AppWorkloads object. Tests may run in
// any order, and one not yet measured adds no details.
constexpr DWORD kWorkloadMs = 700;  // per simulation

struct Outcome {
  double ms = 0;
  float score = 0;
  bool measured = false;
};

class AppSimTest final : public DispatchObject<IAppSimTest> {
 public:
  HRESULT STDMETHODCALLTYPE FloatAppTest(float* score) override {
    return Run(score, float_, m::kFloatReferenceMs, [](m::AppWorkloads& w) { w.RunFloat(); });
  }
  HRESULT STDMETHODCALLTYPE IntegerAppTest(float* score) override {
    return Run(score, integer_, m::kIntegerReferenceMs, [](m::AppWorkloads& w) { w.RunInteger(); });
  }
  HRESULT STDMETHODCALLTYPE MmxAppTest(float* score) override {
    return Run(score, simd_, m::kSimdReferenceMs, [](m::AppWorkloads& w) { w.RunSimd(); });
  }
  HRESULT STDMETHODCALLTYPE get_NDetails(short* pVal) override {
    return ComGuard([&] { return Details().Count(pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short index, float* pVal) override {
    return ComGuard([&] { return Details().Detail(index, pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_Description(short index, BSTR* pVal) override {
    return ComGuard([&] { return Details().Description(index, pVal); });
  }

 private:
  template <class Work>
  HRESULT Run(float* score, Outcome& outcome, double referenceMs, Work work) {
    if (!score) return E_POINTER;
    *score = 0;
    return ComGuard([&] {
      // The workloads are made on first use and kept for later tests; making them before
      // RunSeconds keeps the set-up out of the measured time.
      if (!workloads_) workloads_ = std::make_unique<m::AppWorkloads>();
      m::AppWorkloads& w = *workloads_;
      m::IntervalPlan plan;
      plan.budgetSeconds = MeasureMs(kWorkloadMs) / 1000.0;
      // On the performance counter, the intervals taken on each processor in turn.
      m::ProcessorRotation rotation;
      const double seconds =
          m::RunSeconds([&] { work(w); }, plan, m::CounterSeconds, [&] { return rotation.Next(); });
      // A time of zero or less would make the division below meaningless. The caller's score stays
      // 0, and the outcome of an earlier successful run is kept.
      if (seconds <= 0) return E_FAIL;
      outcome.ms = seconds * 1000.0;
      // Half the reference time scores 200, and twice the reference time scores 50.
      outcome.score = static_cast<float>(referenceMs / outcome.ms * 100.0);
      outcome.measured = true;
      *score = outcome.score;
      return S_OK;
    });
  }

  const DetailList& Details() {
    // The list is rebuilt on each property call, in this fixed order whatever order the tests ran
    // in. Each measured test adds two entries, so indices shift as more tests finish: if only the
    // integer test has run, its time and score come first, but after the floating-point test they
    // follow that test's pair.
    details_.Clear();
    Add(L"Floating point (image filter)", float_);
    Add(L"Integer (coding and sort)", integer_);
    Add(L"SIMD (packed image blend)", simd_);
    return details_;
  }
  void Add(const std::wstring& name, const Outcome& o) {
    if (!o.measured) return;
    details_.Add(name + L" time (ms)", static_cast<float>(o.ms));
    details_.Add(name + L" score", o.score);
  }

  std::unique_ptr<m::AppWorkloads> workloads_;
  Outcome float_, integer_, simd_;
  DetailList details_;
};

}  // namespace

HRESULT CreateAppSimTest(REFIID riid, void** ppv) {
  return CreateEngineObject<AppSimTest>(riid, ppv);
}

}  // namespace kv98
