// DoGL and DoD3D: the 3D figures of one run, read statement by statement from
// the test modules. A failed statement is skipped and leaves its target as it
// was; only a module that is not installed ends a collector early.
#include "collect_3d.h"

#include "figure_gauge.h"
#include "guarded_call.h"
#include "korvandd_shell.h"
#include "korvangl_shell.h"

namespace korvane {

namespace {

// DirectX 6, as DXVersion reports it: the first version with device scores.
constexpr Integer kDirectX6 = 600;
// The wait before the primary and before the secondary device score.
constexpr long kDevicePauseMs = 1000;

}  // namespace

void ModuleCollectors::DoGL(ResultsModel& model, Integer run) {
  if (model.bOpenGL == kFalse) return;
  Microsoft::WRL::ComPtr<IkvGL> gl;
  // Any other creation failure leaves no object: every read below is skipped,
  // and the detail lists are re-created from the count they had.
  if (IsCannotCreateObject(CreateObject(factory_, CLSID_kvGL, gl))) return;

  GaugedRun(model, gl, &IkvGL::AllTests, &ResultsModel::GLMPS, run);
  Read(gl, &IkvGL::get_NDetails, model.gl.count);
  ReadDetails(gl, &IkvGL::get_Detail, &IkvGL::get_Description, model.gl);
}

void ModuleCollectors::DoD3D(ResultsModel& model, Integer run) {
  if (model.bDirect3D == kFalse) return;
  {
    Microsoft::WRL::ComPtr<IkvDD> dd;
    if (IsCannotCreateObject(CreateObject(factory_, CLSID_kvDD, dd))) return;

    GaugedRun(model, dd, &IkvDD::AllTests, &ResultsModel::DDMPS, run);
    Read(dd, &IkvDD::get_DXVersion, model.DXVersion);
    Read(dd, &IkvDD::get_NDetails, model.dd.count);
    ReadDetails(dd, &IkvDD::get_Detail, &IkvDD::get_Description, model.dd);
  }  // kvDD is released before the device scores take the display.

  // Each device score takes the screen: none starts once the window is closed.
  if (model.DXVersion < kDirectX6 || Closed()) return;

  // No installed-check here: a kvDisco2 that cannot be created only makes
  // every call below fail.
  Microsoft::WRL::ComPtr<IkvDisco2> disco;
  CreateObject(factory_, CLSID_kvDisco2, disco);

  GaugedRun(model, disco, &IkvDisco2::DiscoNull, &ResultsModel::ADDNullScore, run);
  if (Closed()) return;
  Call(model.sysInfo, &ISystemInfo::Pause, kDevicePauseMs);
  if (Closed()) return;
  GaugedRun(model, disco, &IkvDisco2::DiscoPrimary, &ResultsModel::ADDPrimaryScore, run);
  if (Closed()) return;
  Call(model.sysInfo, &ISystemInfo::Pause, kDevicePauseMs);
  if (Closed()) return;
  GaugedRun(model, disco, &IkvDisco2::DiscoSecondary, &ResultsModel::ADDSecondaryScore, run);
  if (const float* secondary = Slot(model.ADDSecondaryScore, run)) {
    model.bHasSecondary = *secondary > 0 ? kTrue : kFalse;
  }

  Read(disco, &IkvDisco2::get_NDetails, model.dd1.count);
  ReadDetails(disco, &IkvDisco2::get_Detail, &IkvDisco2::get_Description, model.dd1);
}

}  // namespace korvane
