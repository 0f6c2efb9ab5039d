// Early return for HRESULT code; refuses to compile for anything but an HRESULT.
#pragma once

#include <windows.h>

#include <type_traits>

#define KV98_RETURN_IF_FAILED(expr)                                           \
  do {                                                                        \
    static_assert(std::is_same_v<decltype(expr), HRESULT>, "not an HRESULT"); \
    const HRESULT kv98Hr_ = (expr);                                           \
    if (FAILED(kv98Hr_)) return kv98Hr_;                                      \
  } while (0)
