// One class factory for every engine class, and the two exports that hand it
// out and answer whether the DLL may be unloaded.
#include <windows.h>
#include <unknwn.h>

#include <new>

#include "class_table.h"
#include "module.h"

namespace kv98 {
namespace {

// Binds one EngineClass entry to a COM factory. DllGetClassObject looks the class id up, builds
// the factory and queries it for the caller's interface; CreateInstance then forwards to the
// entry's create function. A living factory holds one module reference from constructor to
// destructor, and LockServer adds or drops further ones, so DllCanUnloadNow answers S_OK only
// while the module count is zero.
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(const EngineClass& engineClass) : class_(engineClass) { ModuleAddRef(); }
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return class_.create(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ModuleAddRef();
    } else {
      ModuleRelease();
    }
    return S_OK;
  }

 private:
  // Private, so a factory can end only through Release, when its count reaches 0.
  ~ClassFactory() { ModuleRelease(); }

  const EngineClass& class_;
  LONG refs_ = 1;
};

}  // namespace
}  // namespace kv98

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const kv98::EngineClass* engineClass = kv98::FindEngineClass(clsid);
  if (!engineClass) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) kv98::ClassFactory(*engineClass);
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(riid, ppv);
  // Drops the creation reference. After a successful query the count goes from 2 to 1 and the
  // caller owns the factory; after a failed one it goes from 1 to 0 and the factory is freed.
  factory->Release();
  return hr;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() { return kv98::ModuleCount() == 0 ? S_OK : S_FALSE; }
