// A fake of the 3D module collectors, logging to the shared call log.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "fakes/call_log.h"
#include "run/module_collectors.h"

namespace korvane::fakes {

// Logs "DoGL(r)" and "DoD3D(r)". With writeRuns set, each call also stores
// the run number at [run] of the area's run vectors (GLMPS; DDMPS and the three
// device scores).
class FakeModuleCollectors final : public IModuleCollectors {
 public:
  explicit FakeModuleCollectors(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  bool writeRuns = false;

  void DoGL(ResultsModel& model, Integer run) override {
    log_->Add(L"DoGL(" + std::to_wstring(run) + L")");
    if (writeRuns) Store(model.GLMPS, run);
  }
  void DoD3D(ResultsModel& model, Integer run) override {
    log_->Add(L"DoD3D(" + std::to_wstring(run) + L")");
    if (!writeRuns) return;
    Store(model.DDMPS, run);
    Store(model.ADDNullScore, run);
    Store(model.ADDPrimaryScore, run);
    Store(model.ADDSecondaryScore, run);
  }

 private:
  static void Store(RunVector& vector, Integer run) {
    if (run >= 0 && static_cast<std::size_t>(run) < vector.size()) vector[run] = run;
  }
  std::shared_ptr<CallLog> log_;
};

}  // namespace korvane::fakes
