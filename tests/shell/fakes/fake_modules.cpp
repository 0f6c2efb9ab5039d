// The fake 3D module objects over a shared answer table and call log.
#include "fakes/fake_modules.h"

#include <oleauto.h>

#include <map>

#include "fakes/fake_answering.h"
#include "korvandd_shell.h"
#include "korvangl_shell.h"

namespace korvane::fakes {

// Makes COM objects for the three 3D module classes and answers their calls from one table shared
// by all of them. FakeModules::Create logs the request, applies failures set with FailCreate, then
// builds the object over the shared state. Next gives a method the same answer each time, so no
// call count is kept. Each object logs its own destruction, which puts releases in sequence with
// the calls.
struct FakeModulesState {
  std::shared_ptr<CallLog> log;
  std::map<std::wstring, FakeAnswer> answers;
  int liveObjects = 0;

  // Every call of a method answers the same.
  const FakeAnswer* Next(const std::wstring& method) const {
    // Uses find, as [] would add an entry for each method asked about. The pointer leads into the
    // table and holds until that method's answer is replaced.
    auto found = answers.find(method);
    return found == answers.end() ? nullptr : &found->second;
  }
};

namespace {

// The logging answer helpers of the three classes; a released object logs
// "Class.Released".
template <class I>
class FakeModuleObject : public FakeAnswering<I, FakeModulesState> {
 public:
  using FakeAnswering<I, FakeModulesState>::FakeAnswering;
  // Runs on the last release. The base part is still whole while this body runs, so the state and
  // class name can be used.
  ~FakeModuleObject() override { this->state().log->Add(this->className() + L".Released"); }

 protected:
  // The main program never calls this member: the call is logged and fails.
  HRESULT Unused(const wchar_t* method) { return this->NotCalled(method); }
};

// AddToDataFile leaves its parameters unnamed, so its out-parameter is never written.
class FakeKvGL final : public FakeDetails<FakeModuleObject<IkvGL>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE AllTests(float* v) override { return Number(L"AllTests", L"", v); }
  HRESULT STDMETHODCALLTYPE AddToDataFile(short, short, short, BSTR, BSTR, short*) override {
    return Unused(L"AddToDataFile");
  }
};

class FakeKvDD final : public FakeDetails<FakeModuleObject<IkvDD>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE AllTests(float* v) override { return Number(L"AllTests", L"", v); }
  HRESULT STDMETHODCALLTYPE AddToDataFile(short, short, short, BSTR, BSTR, short*) override {
    return Unused(L"AddToDataFile");
  }
  HRESULT STDMETHODCALLTYPE get_DXVersion(short* v) override {
    return Number(L"DXVersion", L"", v);
  }
};

// Each of the three scores has its own answer. HasSecondary is treated as unused, so a secondary
// device is scripted through the DiscoSecondary score alone.
class FakeKvDisco2 final : public FakeDetails<FakeModuleObject<IkvDisco2>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE DiscoNull(float* v) override { return Number(L"DiscoNull", L"", v); }
  HRESULT STDMETHODCALLTYPE DiscoPrimary(float* v) override {
    return Number(L"DiscoPrimary", L"", v);
  }
  HRESULT STDMETHODCALLTYPE DiscoSecondary(float* v) override {
    return Number(L"DiscoSecondary", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_HasSecondary(long*) override { return Unused(L"HasSecondary"); }
};

}  // namespace

// Must match the names Create gives to MakeFake, so creation, call and release entries agree.
std::wstring ModuleClassName(REFCLSID clsid) {
  if (IsEqualCLSID(clsid, CLSID_kvGL)) return L"kvGL";
  if (IsEqualCLSID(clsid, CLSID_kvDD)) return L"kvDD";
  if (IsEqualCLSID(clsid, CLSID_kvDisco2)) return L"kvDisco2";
  return L"unknown class";
}

FakeModules::FakeModules(std::shared_ptr<CallLog> log)
    : log_(std::move(log)), state_(std::make_shared<FakeModulesState>()) {
  state_->log = log_;
}

void FakeModules::Answer(const std::wstring& method, FakeAnswer answer) {
  state_->answers[method] = std::move(answer);
}

void FakeModules::Fail(const std::wstring& method, HRESULT hr) { Answer(method, FakeFailure{hr}); }

void FakeModules::FailCreate(REFCLSID clsid, HRESULT hr) { failures_.emplace_back(clsid, hr); }

HRESULT FakeModules::Create(REFCLSID clsid, REFIID iid, void** object) {
  log_->Add(L"Create(" + ModuleClassName(clsid) + L")");
  // Checked before the scripted failures, so a null object gives E_POINTER even for a class set to
  // fail; the request is already logged.
  if (!object) return E_POINTER;
  *object = nullptr;
  // The out-pointer is already null when a failure is returned. The earliest failure set for a
  // class wins.
  for (const auto& failure : failures_) {
    if (IsEqualCLSID(failure.first, clsid)) return failure.second;
  }
  if (IsEqualCLSID(clsid, CLSID_kvGL))
    return korvane::fakes::MakeFake<FakeKvGL>(state_, L"kvGL", iid, object);
  if (IsEqualCLSID(clsid, CLSID_kvDD))
    return korvane::fakes::MakeFake<FakeKvDD>(state_, L"kvDD", iid, object);
  if (IsEqualCLSID(clsid, CLSID_kvDisco2)) {
    return korvane::fakes::MakeFake<FakeKvDisco2>(state_, L"kvDisco2", iid, object);
  }
  return REGDB_E_CLASSNOTREG;
}

int FakeModules::LiveObjects() const { return state_->liveObjects; }

}  // namespace korvane::fakes
