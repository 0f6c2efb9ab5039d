// Base of every test object: reference counting with the module lock count,
// QueryInterface over its dual interface, IDispatch from the type library,
// IObjectWithSite, IObjectSafety, and aggregation for the classes that allow it.
#pragma once

#include <windows.h>
#include <objsafe.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <new>

#include "frame_state.h"
#include "type_info_cache.h"

namespace testcommon {

// The only safety option the test objects support.
inline constexpr DWORD kSupportedSafetyOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER;

// New IObjectSafety options: the bits of mask take their values from enabled.
// E_FAIL when mask asks for an option that is not supported.
HRESULT ChangeSafetyOptions(DWORD* current, DWORD mask, DWORD enabled);

// Derived: the concrete class (CRTP, so the last release deletes it without a
// virtual destructor in the vtable); Dual: its dual interface.
template <class Derived, class Dual>
class FrameObject : public Dual, public IObjectWithSite, public IObjectSafety {
 public:
  FrameObject(const FrameObject&) = delete;
  FrameObject& operator=(const FrameObject&) = delete;

  // IUnknown of every face: the controlling unknown (the outer object when
  // aggregated, else this object's own).
  STDMETHODIMP QueryInterface(REFIID iid, void** out) final {
    return controlling_->QueryInterface(iid, out);
  }
  STDMETHODIMP_(ULONG) AddRef() final { return controlling_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() final { return controlling_->Release(); }

  // IDispatch: one type information, the dual interface's.
  STDMETHODIMP GetTypeInfoCount(UINT* count) final {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) final {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return GetCachedTypeInfo(library_, dualIid_, lcid, info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) final {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Microsoft::WRL::ComPtr<ITypeInfo> info;
    HRESULT hr = GetCachedTypeInfo(library_, dualIid_, lcid, &info);
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argError) final {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Microsoft::WRL::ComPtr<ITypeInfo> info;
    HRESULT hr = GetCachedTypeInfo(library_, dualIid_, lcid, &info);
    if (FAILED(hr)) return hr;
    return info->Invoke(static_cast<Dual*>(this), id, flags, params, result, exception, argError);
  }

  // IObjectWithSite
  STDMETHODIMP SetSite(IUnknown* site) final {
    site_ = site;  // counted; the old site is released
    return S_OK;
  }
  STDMETHODIMP GetSite(REFIID iid, void** out) final {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(iid, out);
  }

  // IObjectSafety
  STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) final {
    if (!supported || !enabled) return E_POINTER;
    Microsoft::WRL::ComPtr<IUnknown> face;
    HRESULT hr = QueryInterface(iid, reinterpret_cast<void**>(face.GetAddressOf()));
    if (FAILED(hr)) {
      *supported = 0;
      *enabled = 0;
      return hr;
    }
    *supported = kSupportedSafetyOptions;
    *enabled = safetyOptions_;
    return S_OK;
  }
  STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) final {
    Microsoft::WRL::ComPtr<IUnknown> face;
    if (FAILED(QueryInterface(iid, reinterpret_cast<void**>(face.GetAddressOf())))) {
      return E_NOINTERFACE;
    }
    return ChangeSafetyOptions(&safetyOptions_, mask, enabled);
  }

  // This object's own IUnknown: its identity when it stands alone, the inner
  // unknown the outer object keeps when it is aggregated.
  IUnknown* InnerUnknown() { return &inner_; }

  // Makes an object and queries iid; a failed query frees it again. An outer
  // object may only ask for IUnknown.
  template <class... Args>
  static HRESULT Create(IUnknown* outer, REFIID iid, void** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    Derived* object = new (std::nothrow) Derived(outer, static_cast<Args&&>(args)...);
    if (!object) return E_OUTOFMEMORY;
    IUnknown* inner = object->InnerUnknown();
    inner->AddRef();
    HRESULT hr = inner->QueryInterface(iid, out);
    inner->Release();
    return hr;
  }

 protected:
  FrameObject(IUnknown* outer, const TypeLibraryId& library, REFIID dualIid)
      : inner_(this), controlling_(outer ? outer : &inner_), library_(library), dualIid_(dualIid) {
    LockModule();
  }
  ~FrameObject() { UnlockModule(); }

 private:
  class Inner final : public IUnknown {
   public:
    explicit Inner(FrameObject* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
      return owner_->InnerQueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++owner_->refCount_; }
    STDMETHODIMP_(ULONG) Release() override {
      ULONG count = --owner_->refCount_;
      if (count == 0) owner_->Destroy();
      return count;
    }

   private:
    FrameObject* owner_;
  };

  // Derived is final, so deleting it through its own type runs the whole chain.
  void Destroy() { delete static_cast<Derived*>(this); }

  HRESULT InnerQueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    IUnknown* face = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      face = &inner_;
    } else if (IsEqualIID(iid, dualIid_) || IsEqualIID(iid, IID_IDispatch)) {
      face = static_cast<Dual*>(this);
    } else if (IsEqualIID(iid, IID_IObjectWithSite)) {
      face = static_cast<IObjectWithSite*>(this);
    } else if (IsEqualIID(iid, IID_IObjectSafety)) {
      face = static_cast<IObjectSafety*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    face->AddRef();
    *out = face;
    return S_OK;
  }

  Inner inner_;
  IUnknown* controlling_;  // borrowed: an aggregated object must not keep its outer alive
  ULONG refCount_ = 0;     // plain: every call comes on the creating thread
  const TypeLibraryId& library_;
  const IID& dualIid_;
  Microsoft::WRL::ComPtr<IUnknown> site_;
  DWORD safetyOptions_ = 0;
};

}  // namespace testcommon
