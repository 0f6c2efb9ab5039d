// The fake 3D module objects over a shared answer table and call log.
#include "fakes/fake_modules.h"

#include <oleauto.h>

#include "fakes/fake_dispatch.h"

#include <map>

#include "korvandd_shell.h"
#include "korvangl_shell.h"

namespace korvane::fakes {

struct FakeModulesState {
  std::shared_ptr<CallLog> log;
  std::map<std::wstring, FakeAnswer> answers;
  int liveObjects = 0;
};

namespace {

std::wstring Index(short i) { return L"(" + std::to_wstring(i) + L")"; }

// IUnknown, IDispatch and the logging answer helpers of the three classes.
template <class I>
class FakeModuleObject : public korvane::fakes::FakeDispatch<I> {
 public:
  FakeModuleObject(std::shared_ptr<FakeModulesState> state, const wchar_t* className)
      : state_(std::move(state)), className_(className) {
    ++state_->liveObjects;
  }
  virtual ~FakeModuleObject() {
    state_->log->Add(className_ + L".Released");
    --state_->liveObjects;
  }
  FakeModuleObject(const FakeModuleObject&) = delete;
  FakeModuleObject& operator=(const FakeModuleObject&) = delete;

 protected:
  template <class T>
  HRESULT Number(const wchar_t* method, const std::wstring& suffix, T* out) {
    if (!out) return E_POINTER;
    const FakeAnswer* answer = Begin(method, suffix);
    if (!answer) {
      *out = T();
      return S_OK;
    }
    if (auto failure = std::get_if<FakeFailure>(answer)) return failure->hr;
    auto number = std::get_if<double>(answer);
    *out = number ? static_cast<T>(*number) : T();
    return S_OK;
  }

  HRESULT Text(const wchar_t* method, const std::wstring& suffix, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const FakeAnswer* answer = Begin(method, suffix);
    std::wstring text;
    if (answer) {
      if (auto failure = std::get_if<FakeFailure>(answer)) return failure->hr;
      if (auto value = std::get_if<std::wstring>(answer)) text = *value;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // The main program never calls this member: the call is logged and fails.
  HRESULT Unused(const wchar_t* method) {
    state_->log->Add(className_ + L"." + method);
    return E_NOTIMPL;
  }

 private:
  const FakeAnswer* Begin(const wchar_t* method, const std::wstring& suffix) {
    const std::wstring name = className_ + L"." + method;
    state_->log->Add(name + suffix);
    auto found = state_->answers.find(name);
    return found == state_->answers.end() ? nullptr : &found->second;
  }

  std::shared_ptr<FakeModulesState> state_;
  std::wstring className_;
};

class FakeKvGL final : public FakeModuleObject<IkvGL> {
 public:
  using FakeModuleObject::FakeModuleObject;
  HRESULT STDMETHODCALLTYPE AllTests(float* v) override { return Number(L"AllTests", L"", v); }
  HRESULT STDMETHODCALLTYPE get_NDetails(short* v) override { return Number(L"NDetails", L"", v); }
  HRESULT STDMETHODCALLTYPE get_Description(short i, BSTR* v) override {
    return Text(L"Description", Index(i), v);
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short i, float* v) override {
    return Number(L"Detail", Index(i), v);
  }
  HRESULT STDMETHODCALLTYPE AddToDataFile(short, short, short, BSTR, BSTR, short*) override {
    return Unused(L"AddToDataFile");
  }
};

class FakeKvDD final : public FakeModuleObject<IkvDD> {
 public:
  using FakeModuleObject::FakeModuleObject;
  HRESULT STDMETHODCALLTYPE AllTests(float* v) override { return Number(L"AllTests", L"", v); }
  HRESULT STDMETHODCALLTYPE get_NDetails(short* v) override { return Number(L"NDetails", L"", v); }
  HRESULT STDMETHODCALLTYPE get_Description(short i, BSTR* v) override {
    return Text(L"Description", Index(i), v);
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short i, float* v) override {
    return Number(L"Detail", Index(i), v);
  }
  HRESULT STDMETHODCALLTYPE AddToDataFile(short, short, short, BSTR, BSTR, short*) override {
    return Unused(L"AddToDataFile");
  }
  HRESULT STDMETHODCALLTYPE get_DXVersion(short* v) override {
    return Number(L"DXVersion", L"", v);
  }
};

class FakeKvDisco2 final : public FakeModuleObject<IkvDisco2> {
 public:
  using FakeModuleObject::FakeModuleObject;
  HRESULT STDMETHODCALLTYPE DiscoNull(float* v) override { return Number(L"DiscoNull", L"", v); }
  HRESULT STDMETHODCALLTYPE DiscoPrimary(float* v) override {
    return Number(L"DiscoPrimary", L"", v);
  }
  HRESULT STDMETHODCALLTYPE DiscoSecondary(float* v) override {
    return Number(L"DiscoSecondary", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_NDetails(short* v) override { return Number(L"NDetails", L"", v); }
  HRESULT STDMETHODCALLTYPE get_Description(short i, BSTR* v) override {
    return Text(L"Description", Index(i), v);
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short i, float* v) override {
    return Number(L"Detail", Index(i), v);
  }
  HRESULT STDMETHODCALLTYPE get_HasSecondary(long*) override { return Unused(L"HasSecondary"); }
};

}  // namespace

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
  if (!object) return E_POINTER;
  *object = nullptr;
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
