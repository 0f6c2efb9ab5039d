// Early-return helpers for HRESULT code. They accept only an HRESULT.
#pragma once

#include <windows.h>

#include <type_traits>

#define KV98_RETURN_IF_FAILED(expr)                                           \
  do {                                                                        \
    static_assert(std::is_same_v<decltype(expr), HRESULT>, "not an HRESULT"); \
    const HRESULT kv98Hr_ = (expr);                                           \
    if (FAILED(kv98Hr_)) return kv98Hr_;                                      \
  } while (0)

#define KV98_RETURN_IF_NULL(ptr)            \
  do {                                      \
    if ((ptr) == nullptr) return E_POINTER; \
  } while (0)
