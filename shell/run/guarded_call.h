// Guarded engine calls for the collectors: a call that fails, or an engine
// object that is missing, leaves its target as it was.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/bstr.h"
#include "model/results_model.h"

namespace korvane {

namespace detail {

// The out-parameter type of an engine method taking at most one argument
// before it.
template <class M>
struct OutParam;
template <class C, class O>
struct OutParam<HRESULT (STDMETHODCALLTYPE C::*)(O*)> {
  using type = O;
};
template <class C, class A, class O>
struct OutParam<HRESULT (STDMETHODCALLTYPE C::*)(A, O*)> {
  using type = O;
};

}  // namespace detail

// Calls a method without a result (a set, a pause). Answers whether it ran
// and succeeded.
template <class C, class M, class... A>
bool Call(const Microsoft::WRL::ComPtr<C>& object, M method, A&&... args) {
  if (!object) return false;
  return SUCCEEDED((object.Get()->*method)(std::forward<A>(args)...));
}

// Calls a method with an out-parameter and stores its value into target when
// the call succeeded. Answers whether it stored.
template <class C, class M, class T, class... A>
bool Read(const Microsoft::WRL::ComPtr<C>& object, M method, T& target, A&&... args) {
  if (!object) return false;
  using Out = typename detail::OutParam<M>::type;
  if constexpr (std::is_same_v<Out, BSTR>) {
    Bstr value;
    if (FAILED((object.Get()->*method)(std::forward<A>(args)..., value.out()))) return false;
    target = value.text();
  } else {
    Out value{};
    if (FAILED((object.Get()->*method)(std::forward<A>(args)..., &value))) return false;
    target = static_cast<T>(value);
  }
  return true;
}

// Element [index] of a run vector, or null when the index lies outside it.
inline float* Slot(RunVector& vector, Integer index) {
  if (index < 0 || static_cast<std::size_t>(index) >= vector.size()) return nullptr;
  return &vector[static_cast<std::size_t>(index)];
}

// vector[run] = method(args...): the measurement runs first; a failed call or
// a run outside the vector leaves the vector as it was.
template <class C, class M, class... A>
void ReadRun(const Microsoft::WRL::ComPtr<C>& object, M method, RunVector& vector, Integer run,
             A&&... args) {
  float value = 0;
  if (!Read(object, method, value, std::forward<A>(args)...)) return;
  if (float* slot = Slot(vector, run)) *slot = value;
}

// Re-creates a detail list sized from its count (empty for a count of 0 or
// less) and fills it in index order: the value of i, then the text of i.
template <class C, class MValue, class MText>
void ReadDetails(const Microsoft::WRL::ComPtr<C>& object, MValue value, MText text,
                 DetailList& list) {
  const std::size_t size = list.count > 0 ? static_cast<std::size_t>(list.count) : 0;
  list.values.assign(size, 0.0f);
  list.texts.assign(size, Text());
  for (Integer i = 0; i < list.count; ++i) {
    Read(object, value, list.values[static_cast<std::size_t>(i)], i);
    Read(object, text, list.texts[static_cast<std::size_t>(i)], i);
  }
}

}  // namespace korvane
