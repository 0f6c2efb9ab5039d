// The collectors of the program's own 3D test modules (areas 4 and 5) as the
// run driver calls them. The driver checks bOpenGL and bDirect3D itself
// before each call.
#pragma once

#include "model/results_model.h"

namespace korvane {

class IModuleCollectors {
 public:
  virtual ~IModuleCollectors() = default;
  // Area 4: the OpenGL module's rendering rate and details for this run.
  virtual void DoGL(ResultsModel& model, Integer run) = 0;
  // Area 5: the Direct3D module's rendering rate, version and device scores.
  virtual void DoD3D(ResultsModel& model, Integer run) = 0;
};

// Used until the 3D module collectors exist: collects nothing, so areas 4 and
// 5 keep their zeros and earlier details.
class NoModuleCollectors final : public IModuleCollectors {
 public:
  void DoGL(ResultsModel&, Integer) override {}
  void DoD3D(ResultsModel&, Integer) override {}
};

}  // namespace korvane
