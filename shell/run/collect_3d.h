// The collectors of areas 4 and 5: DoGL and DoD3D over the program's own
// OpenGL and Direct3D test modules, whose objects live for one call only.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine_factory.h"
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

  // Once closed answers true (the user closed the main window, maybe inside
  // a test module's message box) no further test call starts: the collector
  // returns after the call in progress.
  void StopWhen(std::function<bool()> closed) { closed_ = std::move(closed); }

 private:
  bool Closed() const { return closed_ && closed_(); }

  IEngineFactory& factory_;
  std::function<bool()> closed_;
};

}  // namespace korvane
