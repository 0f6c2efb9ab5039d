// The detail lines of a test: pairs of description and value, indexed from 0,
// served through the NDetails / Detail(i) / Description(i) members.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <utility>
#include <vector>

#include "bstr_result.h"
#include "saturate.h"

namespace kv98 {

class DetailList {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::wstring description, float value) {
    lines_.emplace_back(std::move(description), value);
  }

  HRESULT Count(short* count) const {
    if (!count) return E_POINTER;
    *count = SaturateShort(static_cast<double>(lines_.size()));
    return S_OK;
  }
  HRESULT Detail(short index, float* value) const {
    if (!value) return E_POINTER;
    if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return E_INVALIDARG;
    *value = lines_[index].second;
    return S_OK;
  }
  HRESULT Description(short index, BSTR* text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return E_INVALIDARG;
    return ReturnBstr(lines_[index].first, text);
  }

 private:
  std::vector<std::pair<std::wstring, float>> lines_;
};

}  // namespace kv98
