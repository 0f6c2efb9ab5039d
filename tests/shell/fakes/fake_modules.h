// A fake of the two 3D test modules: kvGL, kvDD and kvDisco2 objects with real
// reference counting, behind the creation seam. Calls go to the shared call
// log as "Create(kvDD)", "kvDD.AllTests", "kvDD.Detail(0)", and the last
// release of an object as "kvDD.Released". Answers and failures are set per
// method name ("kvDisco2.DiscoNull"); an unanswered method gives 0 or "".
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine_factory.h"
#include "fakes/call_log.h"
#include "fakes/fake_engine.h"

namespace korvane::fakes {

struct FakeModulesState;

class FakeModules final : public IEngineFactory {
 public:
  explicit FakeModules(std::shared_ptr<CallLog> log = std::make_shared<CallLog>());

  // Every call of method answers this.
  void Answer(const std::wstring& method, FakeAnswer answer);
  // Every call of method fails with hr, out-parameters untouched.
  void Fail(const std::wstring& method, HRESULT hr = E_FAIL);
  // Creating clsid fails with hr from now on.
  void FailCreate(REFCLSID clsid, HRESULT hr);

  // A new object of one of the three classes; REGDB_E_CLASSNOTREG for any
  // other class, E_NOINTERFACE for an interface the class lacks.
  HRESULT Create(REFCLSID clsid, REFIID iid, void** object) override;

  CallLog& log() { return *log_; }
  // Objects made here and not yet released for the last time.
  int LiveObjects() const;

 private:
  std::shared_ptr<CallLog> log_;
  std::shared_ptr<FakeModulesState> state_;
  std::vector<std::pair<GUID, HRESULT>> failures_;
};

// "kvGL", "kvDD", "kvDisco2", or "unknown class".
std::wstring ModuleClassName(REFCLSID clsid);

}  // namespace korvane::fakes
