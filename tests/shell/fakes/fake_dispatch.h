// IUnknown for the fakes of dual interfaces, with an IDispatch that answers
// E_NOTIMPL: the program under test calls them by vtable slot only. An object
// starts with one reference, held by whoever created it.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>

namespace korvane::fakes {

template <class I>
class FakeDispatch : public I {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, __uuidof(I))) {
      *object = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

 protected:
  FakeDispatch() = default;
  virtual ~FakeDispatch() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// Makes a new fake and answers the interface asked for; the fake goes away
// again when that fails.
template <class Fake, class State>
HRESULT MakeFake(const State& state, const wchar_t* name, REFIID iid, void** object) {
  auto* fake = new Fake(state, name);
  const HRESULT hr = fake->QueryInterface(iid, object);
  fake->Release();
  return hr;
}

}  // namespace korvane::fakes
