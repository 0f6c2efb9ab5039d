// The answering part of the fake objects: each call is logged as
// "Class.Method" plus a suffix, and answered from the state's answer table
// (a number, a text or a failure; zero or an empty text when none was set).
// State provides `log`, `liveObjects` and `Next(name)`, the answer for this
// call of name or nullptr.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "fakes/fake_dispatch.h"
#include "fakes/fake_engine.h"

namespace korvane::fakes {

template <class I, class State>
class FakeAnswering : public FakeDispatch<I> {
 public:
  FakeAnswering(std::shared_ptr<State> state, const wchar_t* className)
      : state_(std::move(state)), className_(className) {
    ++state_->liveObjects;
  }
  virtual ~FakeAnswering() { --state_->liveObjects; }
  FakeAnswering(const FakeAnswering&) = delete;
  FakeAnswering& operator=(const FakeAnswering&) = delete;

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

  // Logs the call and answers it, or nullptr when no answer was set.
  const FakeAnswer* Begin(const wchar_t* method, const std::wstring& suffix) {
    const std::wstring name = className_ + L"." + method;
    state_->log->Add(name + suffix);
    return state_->Next(name);
  }

  // A call the program under test never makes: logged, E_NOTIMPL.
  HRESULT NotCalled(const std::wstring& member) {
    state_->log->Add(className_ + L"." + member);
    return E_NOTIMPL;
  }

  State& state() { return *state_; }
  const std::wstring& className() const { return className_; }

 private:
  std::shared_ptr<State> state_;
  std::wstring className_;
};

// "(i)": the suffix an indexed member's call is logged with.
inline std::wstring IndexSuffix(short i) { return L"(" + std::to_wstring(i) + L")"; }

// The detail-list members shared by the classes that keep details, logged as
// "Class.NDetails", "Class.Description(i)" and "Class.Detail(i)".
template <class Base>
class FakeDetails : public Base {
 public:
  using Base::Base;
  HRESULT STDMETHODCALLTYPE get_NDetails(short* v) override {
    return this->Number(L"NDetails", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_Description(short i, BSTR* v) override {
    return this->Text(L"Description", IndexSuffix(i), v);
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short i, float* v) override {
    return this->Number(L"Detail", IndexSuffix(i), v);
  }
};

}  // namespace korvane::fakes
