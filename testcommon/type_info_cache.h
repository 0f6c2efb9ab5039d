// Type information of the module's dual interfaces, served from the registered
// type library: loaded on first use with the caller's locale (or the library's
// own when it is registered for that one only), then kept for the module's life.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace testcommon {

// The library identity every object of the module describes itself with.
struct TypeLibraryId {
  const GUID* libid;
  WORD major;
  WORD minor;
  LCID lcid;  // the locale the library is registered under
};

// *info = the type information of iid (a new reference). The first call loads
// the library by LIBID and version with lcid, falling back to the library's own
// locale; later calls reuse it whatever their locale.
HRESULT GetCachedTypeInfo(const TypeLibraryId& library, REFIID iid, LCID lcid, ITypeInfo** info);

}  // namespace testcommon
