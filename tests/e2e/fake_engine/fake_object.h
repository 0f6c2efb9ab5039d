// Common part of the fake engine's objects: IUnknown and a dispatch part that
// answers no type information (callers use the vtable), shared with the
// in-process fakes; the call log; helpers that fill out-parameters.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <initializer_list>
#include <string>

#include "fake_log.h"
#include "fakes/fake_dispatch.h"

namespace fake_engine {

// Objects alive in this module; DllCanUnloadNow answers from it.
extern std::atomic<long> gObjects;

template <class I>
class FakeObject : public korvane::fakes::FakeDispatch<I> {
 public:
  explicit FakeObject(const wchar_t* className) : className_(className) { ++gObjects; }
  ~FakeObject() override { --gObjects; }

 protected:
  void Log(const std::wstring& call) { LogCall(std::wstring(className_) + L"." + call); }
  // Detail i of a list of fixed details; E_INVALIDARG outside it.
  HRESULT DetailAt(short i, float* out, std::initializer_list<float> values) {
    Log(L"Detail(" + std::to_wstring(i) + L")");
    if (i < 0 || static_cast<size_t>(i) >= values.size()) return E_INVALIDARG;
    return Value(out, values.begin()[i]);
  }
  HRESULT DescriptionAt(short i, BSTR* out, std::initializer_list<const wchar_t*> texts) {
    Log(L"Description(" + std::to_wstring(i) + L")");
    if (i < 0 || static_cast<size_t>(i) >= texts.size()) return E_INVALIDARG;
    return Text(out, texts.begin()[i]);
  }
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
