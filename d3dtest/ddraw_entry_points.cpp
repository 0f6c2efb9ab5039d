// Run-time lookup of DirectDrawCreate and DirectDrawEnumerateA.
#include "ddraw_entry_points.h"

#include "unique_handle.h"

namespace korvandd {

namespace {

template <class Fn>
Fn Lookup(HMODULE module, const char* name) {
  // GetProcAddress answers a generic function pointer; the cast through void
  // names the real signature.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

const DirectDrawEntryPoints& DirectDrawEntries() {
  static testcommon::UniqueHandle<testcommon::ModuleHandleTraits> library(
      LoadLibraryA("ddraw.dll"));
  static const DirectDrawEntryPoints entries = [] {
    DirectDrawEntryPoints e;
    if (library) {
      e.create = Lookup<DirectDrawCreateFn>(library.get(), "DirectDrawCreate");
      e.enumerate = Lookup<DirectDrawEnumerateAFn>(library.get(), "DirectDrawEnumerateA");
    }
    return e;
  }();
  return entries;
}

}  // namespace korvandd
