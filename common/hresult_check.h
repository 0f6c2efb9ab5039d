// Early return on a failed HRESULT, for the engine and the test modules alike.
// Refuses to compile for anything that is not an HRESULT (a const or
// reference one included), so a BOOL or a count cannot be tested by mistake.
#pragma once

#include <windows.h>

#include <type_traits>

#define KV_RETURN_IF_FAILED(expr)                                        \
  do {                                                                   \
    static_assert(std::is_same_v<std::decay_t<decltype(expr)>, HRESULT>, \
                  "KV_RETURN_IF_FAILED takes an HRESULT");               \
    const HRESULT kv_hr_ = (expr);                                       \
    if (FAILED(kv_hr_)) return kv_hr_;                                   \
  } while (0)
