// Runs the body of a COM method so that no C++ exception leaves it: an
// allocation failure becomes E_OUTOFMEMORY, anything else E_FAIL.
#pragma once

#include <windows.h>

#include <new>

namespace kv98 {

template <class Body>
HRESULT ComGuard(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace kv98
