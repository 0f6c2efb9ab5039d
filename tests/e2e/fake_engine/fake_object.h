// Common part of the fake engine's objects: IUnknown, a dispatch part that
// answers no type information (callers use the vtable), the call log, and
// helpers that fill out-parameters.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <string>

#include "fake_log.h"

namespace fake_engine {

// Objects alive in this module; DllCanUnloadNow answers from it.
extern std::atomic<long> gObjects;

template <class I>
class FakeObject : public I {
 public:
  explicit FakeObject(const wchar_t* className) : className_(className) { ++gObjects; }
  virtual ~FakeObject() { --gObjects; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(I)) {
      *out = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    return E_NOTIMPL;
  }

 protected:
  void Log(const std::wstring& call) { LogCall(std::wstring(className_) + L"." + call); }
  static HRESULT Text(BSTR* out, const wchar_t* value) {
    if (!out) return E_POINTER;
    *out = SysAllocString(value);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  template <class T, class V>
  static HRESULT Value(T* out, V value) {
    if (!out) return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
  }

 private:
  const wchar_t* className_;
  std::atomic<ULONG> refs_{1};
};

// Getters that log their name and answer a fixed value.
#define FAKE_TEXT(Name, value)                  \
  STDMETHODIMP get_##Name(BSTR* out) override { \
    Log(L## #Name);                             \
    return Text(out, value);                    \
  }
#define FAKE_VALUE(Type, Name, value)           \
  STDMETHODIMP get_##Name(Type* out) override { \
    Log(L## #Name);                             \
    return Value(out, value);                   \
  }
#define FAKE_RESERVED(Name) \
  STDMETHODIMP Name() override { return E_NOTIMPL; }

}  // namespace fake_engine
