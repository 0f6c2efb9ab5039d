// A fake of the six KV98 engine classes. Every call is written to a shared
// call log as "Class.Method", with its arguments: "CpuTest.IntegerTest(2)",
// "CpuTest.Detail(0)", "SystemInfo.Pause(5000)", "DiskTest.Blocks=128",
// "SystemInfo.ProbeFile=\"Opengl32.dll\"". Answers and failures are set per
// method name ("CpuTest.CpuName"); an unanswered method gives 0 or "".
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine_factory.h"
#include "fakes/call_log.h"
#include "model/results_model.h"

namespace korvane::fakes {

struct FakeFailure {
  HRESULT hr = E_FAIL;
};

// A number (for every numeric out type, dates included), a text, or a failure.
using FakeAnswer = std::variant<double, std::wstring, FakeFailure>;

struct FakeEngineState;

class FakeEngine {
 public:
  explicit FakeEngine(std::shared_ptr<CallLog> log = std::make_shared<CallLog>());

  // Every call of method answers this.
  void Answer(const std::wstring& method, FakeAnswer answer);
  // One answer per call, in turn; the last one repeats.
  void AnswerInTurn(const std::wstring& method, std::vector<FakeAnswer> answers);
  // Every call of method fails with hr, out-parameters untouched.
  void Fail(const std::wstring& method, HRESULT hr = E_FAIL);

  // A new object of one of the six classes; REGDB_E_CLASSNOTREG for any
  // other class, E_NOINTERFACE for an interface the class lacks.
  HRESULT Create(REFCLSID clsid, REFIID iid, void** object);
  // Puts a new object of each class into the model's six references.
  void Install(ResultsModel& model);

  CallLog& log() { return *log_; }
  const std::shared_ptr<CallLog>& sharedLog() const { return log_; }
  // Objects made by this engine and not yet released for the last time.
  int LiveObjects() const;

 private:
  std::shared_ptr<CallLog> log_;
  std::shared_ptr<FakeEngineState> state_;
};

// The creation seam over a FakeEngine; logs "Create(SystemInfo)" and the like.
class FakeEngineFactory final : public IEngineFactory {
 public:
  explicit FakeEngineFactory(FakeEngine& engine) : engine_(engine) {}
  // Creating clsid fails with hr from now on.
  void FailCreate(REFCLSID clsid, HRESULT hr) { failures_.emplace_back(clsid, hr); }
  HRESULT Create(REFCLSID clsid, REFIID iid, void** object) override;

 private:
  FakeEngine& engine_;
  std::vector<std::pair<GUID, HRESULT>> failures_;
};

// The class name of an engine class id, or "unknown class".
std::wstring EngineClassName(REFCLSID clsid);

}  // namespace korvane::fakes
