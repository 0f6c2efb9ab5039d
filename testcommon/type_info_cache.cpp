// Type information cache, guarded by the frame lock for its first fill.
#include "type_info_cache.h"

#include "frame_state.h"

namespace testcommon {

HRESULT GetCachedTypeInfo(const TypeLibraryId& library, REFIID iid, LCID lcid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  FrameState& f = Frame();
  FrameLockGuard guard;
  for (CachedTypeInfo& cached : f.typeInfos) {
    if (cached.info && IsEqualIID(cached.iid, iid)) return cached.info.CopyTo(info);
  }
  if (!f.typeLibrary) {
    HRESULT hr = LoadRegTypeLib(*library.libid, library.major, library.minor, lcid,
                                f.typeLibrary.ReleaseAndGetAddressOf());
    // The library is registered under its own locale only, and the lookup goes
    // no further than the caller's language and the neutral locale: a caller
    // with LOCALE_USER_DEFAULT or another language would get no IDispatch.
    if (hr == TYPE_E_LIBNOTREGISTERED && lcid != library.lcid) {
      hr = LoadRegTypeLib(*library.libid, library.major, library.minor, library.lcid,
                          f.typeLibrary.ReleaseAndGetAddressOf());
    }
    if (FAILED(hr)) return hr;
  }
  Microsoft::WRL::ComPtr<ITypeInfo> loaded;
  HRESULT hr = f.typeLibrary->GetTypeInfoOfGuid(iid, &loaded);
  if (FAILED(hr)) return hr;
  for (CachedTypeInfo& cached : f.typeInfos) {
    if (!cached.info) {
      cached.iid = iid;
      cached.info = loaded;
      break;
    }
  }
  // With every slot taken the information is still served, only not kept.
  *info = loaded.Detach();
  return S_OK;
}

}  // namespace testcommon
