// The fake engine's in-process server: one class factory for the six
// classes, registration under the engine's class ids, unload counting.
#include <windows.h>
#include <olectl.h>

#include <atomic>
#include <new>
#include <string>

#include "fake_classes.h"
#include "fake_object.h"

namespace fake_engine {

// Serves the fake classes through the standard COM entry points of a DLL. DllGetClassObject makes
// a ClassFactory bound to one class id, and its CreateInstance passes that id on to
// CreateFakeObject. Factories and fake objects share this counter, and together with the server
// locks it decides whether the DLL may unload. Registration walks the same id list as class
// lookup.
std::atomic<long> gObjects{0};

namespace {

std::atomic<long> gLocks{0};
// Set when the DLL is loaded. Registration needs it because a null module would give the path of
// the host program instead.
HMODULE gModule = nullptr;

class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(REFCLSID clsid) : clsid_(clsid) { ++gObjects; }
  ~ClassFactory() { --gObjects; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ is gone once the object has deleted itself.
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateFakeObject(clsid_, iid, out);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      ++gLocks;
    else
      --gLocks;
    return S_OK;
  }

 private:
  CLSID clsid_;
  // Starts at one for the creator; DllGetClassObject releases that reference after its
  // QueryInterface.
  std::atomic<ULONG> refs_{1};
};

std::wstring KeyOf(const CLSID& clsid) {
  wchar_t text[64] = {};
  StringFromGUID2(clsid, text, 64);
  return std::wstring(L"CLSID\\") + text;
}

bool SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  // REG_SZ data includes the terminating null, hence the extra character in the byte count.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace
}  // namespace fake_engine

using namespace fake_engine;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModule = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  int count = 0;
  const CLSID* const* ids = FakeClassIds(&count);
  for (int i = 0; i < count; ++i) {
    if (*ids[i] != clsid) continue;
    auto* factory = new (std::nothrow) ClassFactory(clsid);
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, out);
    // If the factory refused the interface, this drops the last reference and frees it; otherwise
    // the caller's reference remains.
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return gObjects == 0 && gLocks == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(gModule, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return HRESULT_FROM_WIN32(GetLastError());
  int count = 0;
  const CLSID* const* ids = FakeClassIds(&count);
  for (int i = 0; i < count; ++i) {
    const std::wstring key = KeyOf(*ids[i]) + L"\\InprocServer32";
    HKEY h = nullptr;
    LSTATUS st = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                 &h, nullptr);
    if (st != ERROR_SUCCESS) return HRESULT_FROM_WIN32(st);
    // The null name writes the key's default value, where COM looks for the DLL path.
    const bool ok = SetString(h, nullptr, path) && SetString(h, L"ThreadingModel", L"Apartment");
    RegCloseKey(h);
    if (!ok) return SELFREG_E_CLASS;
  }
  return S_OK;
}

STDAPI DllUnregisterServer() {
  int count = 0;
  const CLSID* const* ids = FakeClassIds(&count);
  HRESULT result = S_OK;
  for (int i = 0; i < count; ++i) {
    const LSTATUS st = RegDeleteTreeW(HKEY_CLASSES_ROOT, KeyOf(*ids[i]).c_str());
    // A key that is already gone counts as removed, so unregistering twice succeeds. Another error
    // is remembered while the remaining classes are still removed.
    if (st != ERROR_SUCCESS && st != ERROR_FILE_NOT_FOUND) result = HRESULT_FROM_WIN32(st);
  }
  return result;
}
