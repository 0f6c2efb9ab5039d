// The collectors of areas 4 and 5: DoGL and DoD3D over the program's own
// OpenGL and Direct3D test modules, whose objects live for one call only.
#pragma once

#include "engine_factory.h"
#include "module_collectors.h"

namespace korvane {

class ModuleCollectors final : public IModuleCollectors {
 public:
  // Creates the module objects through factory, which must outlive this.
  explicit ModuleCollectors(IEngineFactory& factory) : factory_(factory) {}

  // GLMPS[run] and the OpenGL details from a fresh kvGL object.
  void DoGL(ResultsModel& model, Integer run) override;
  // DDMPS[run], DXVersion and details from a fresh kvDD object; from DirectX
  // 6 on also the three device scores and their details from a kvDisco2.
  void DoD3D(ResultsModel& model, Integer run) override;

 private:
  IEngineFactory& factory_;
};

}  // namespace korvane
