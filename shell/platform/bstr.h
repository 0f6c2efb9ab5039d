// A move-only owner of one BSTR: the texts the engine hands back and the texts
// the program passes to it.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace korvane {

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::wstring& text)
      : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
  Bstr& operator=(Bstr&& other) noexcept {
    if (this != &other) {
      SysFreeString(value_);
      value_ = other.value_;
      other.value_ = nullptr;
    }
    return *this;
  }

  BSTR get() const { return value_; }
  // For an out-parameter: frees what is held and answers the slot to fill.
  BSTR* out() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  // A null BSTR is the empty text.
  std::wstring text() const {
    return value_ ? std::wstring(value_, SysStringLen(value_)) : std::wstring();
  }

 private:
  BSTR value_ = nullptr;
};

}  // namespace korvane
