// The one class factory of the test modules, parameterised by a class entry.
#include "class_factory.h"

#include <wrl/client.h>

#include <new>

#include "frame_state.h"

namespace testcommon {

namespace {

// Serves COM class objects from a table of class entries. GetFrameClassObject finds the entry by
// CLSID, makes its factory on the first request and keeps it in the frame's classObjects, where
// later requests find it. The factory's CreateInstance leaves the making of the object to the
// entry's create function.
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(const ClassEntry& entry) : entry_(entry) {}
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      AddRef();
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Interlocked: a class object may be reached from any thread of the caller.
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refCount_); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return count;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer && !entry_.aggregatable) return CLASS_E_NOAGGREGATION;
    return entry_.create(outer, iid, out);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      LockModule();
    } else {
      UnlockModule();
    }
    return S_OK;
  }

 private:
  ~ClassFactory() = default;
  // A reference, not a copy: the caller's table must outlive the factory.
  const ClassEntry& entry_;
  // Starts at zero because the ComPtr slot that receives the new factory adds the first reference.
  volatile LONG refCount_ = 0;
};

}  // namespace

HRESULT GetFrameClassObject(const ClassEntry* classes, size_t count, REFCLSID clsid, REFIID iid,
                            void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The index picks both entry and slot, so entries from kMaxFrameClasses on are never matched.
  for (size_t i = 0; i < count && i < kMaxFrameClasses; ++i) {
    if (!IsEqualCLSID(*classes[i].clsid, clsid)) continue;
    Microsoft::WRL::ComPtr<IClassFactory> classObject;
    {
      FrameLockGuard guard;
      Microsoft::WRL::ComPtr<IClassFactory>& kept = Frame().classObjects[i];
      if (!kept) {
        kept = new (std::nothrow) ClassFactory(classes[i]);
        if (!kept) return E_OUTOFMEMORY;
      }
      // This extra reference, taken under the lock, keeps the factory alive for the QueryInterface
      // made after the lock is released.
      classObject = kept;
    }
    return classObject->QueryInterface(iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace testcommon
