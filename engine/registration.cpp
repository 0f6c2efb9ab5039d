// Self-registration: the class keys with their in-process server, the ProgIDs,
// and the embedded type library. Unregistration removes exactly those.
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <string>

#include "class_table.h"
#include "hresult_check.h"
#include "kv98_engine.h"
#include "module.h"

namespace kv98 {
namespace {

// Registration writes, for each entry of kEngineClasses, a CLSID key and a ProgID key that refer
// to each other, then registers the type library. The DLL's current path goes into both the class
// keys and the type library entry, so a moved DLL has to be registered again. Registering stops at
// the first error, while unregistering carries on past errors and reports the first one.
std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

HRESULT SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  // RegSetKeyValueW creates the key when it is missing, and a null name sets its default value.
  // The size is in bytes and includes the terminator: "Apartment" has 9 characters, so (9 + 1) * 2
  // = 20.
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  return HRESULT_FROM_WIN32(status);
}

HRESULT DeleteTree(const std::wstring& key) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  // A key that is already absent counts as removed, so unregistering twice, or after a partial
  // registration, succeeds.
  if (status == ERROR_FILE_NOT_FOUND) return S_OK;
  if (status == ERROR_SUCCESS) {
    // The result is ignored because RegDeleteTreeW may have removed the key itself along with its
    // contents.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    return S_OK;
  }
  return HRESULT_FROM_WIN32(status);
}

HRESULT RegisterClassKeys(const EngineClass& c, const std::wstring& modulePath) {
  const std::wstring clsidKey = L"CLSID\\" + GuidText(*c.clsid);
  const std::wstring progIdKey = c.progId;
  KV_RETURN_IF_FAILED(SetText(clsidKey, nullptr, c.name));
  KV_RETURN_IF_FAILED(SetText(clsidKey + L"\\InprocServer32", nullptr, modulePath));
  KV_RETURN_IF_FAILED(SetText(clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"));
  KV_RETURN_IF_FAILED(SetText(clsidKey + L"\\ProgID", nullptr, c.progId));
  KV_RETURN_IF_FAILED(SetText(clsidKey + L"\\TypeLib", nullptr, GuidText(LIBID_KV98Lib)));
  KV_RETURN_IF_FAILED(SetText(progIdKey, nullptr, c.name));
  KV_RETURN_IF_FAILED(SetText(progIdKey + L"\\CLSID", nullptr, GuidText(*c.clsid)));
  return S_OK;
}

HRESULT UnregisterClassKeys(const EngineClass& c) {
  // Both trees are deleted before either result is looked at, so a failure under CLSID does not
  // leave the ProgID behind.
  const HRESULT a = DeleteTree(L"CLSID\\" + GuidText(*c.clsid));
  const HRESULT b = DeleteTree(c.progId);
  return FAILED(a) ? a : b;
}

HRESULT RegisterEngineTypeLib(wchar_t* modulePath) {
  Microsoft::WRL::ComPtr<ITypeLib> lib;
  KV_RETURN_IF_FAILED(LoadTypeLibEx(modulePath, REGKIND_NONE, &lib));
  return RegisterTypeLib(lib.Get(), modulePath, nullptr);
}

HRESULT UnregisterEngineTypeLib() {
  // Not registered is the state asked for (UnRegisterTypeLib would fail on it,
  // with a code that differs between platforms).
  BSTR path = nullptr;
  // Only success or failure matters here, not the path. SysFreeString accepts the null that
  // remains when nothing was found.
  const HRESULT registered = QueryPathOfRegTypeLib(LIBID_KV98Lib, 1, 0, LOCALE_NEUTRAL, &path);
  SysFreeString(path);
  if (FAILED(registered)) return S_OK;
  return UnRegisterTypeLib(LIBID_KV98Lib, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
}

HRESULT UnregisterAll() {
  HRESULT result = S_OK;
  for (size_t i = 0; i < kEngineClassCount; ++i) {
    const HRESULT hr = UnregisterClassKeys(kEngineClasses[i]);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  const HRESULT hr = UnregisterEngineTypeLib();
  if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  return result;
}

HRESULT RegisterAll() {
  wchar_t path[MAX_PATH];
  KV_RETURN_IF_FAILED(ModulePath(path, MAX_PATH));
  for (size_t i = 0; i < kEngineClassCount; ++i) {
    KV_RETURN_IF_FAILED(RegisterClassKeys(kEngineClasses[i], path));
  }
  return RegisterEngineTypeLib(path);
}

}  // namespace
}  // namespace kv98

extern "C" HRESULT __stdcall DllRegisterServer() {
  const HRESULT hr = kv98::RegisterAll();
  // The cleanup's own result is dropped, so the caller sees why registration failed.
  if (FAILED(hr)) kv98::UnregisterAll();  // leave no half-made registration behind
  return hr;
}

extern "C" HRESULT __stdcall DllUnregisterServer() { return kv98::UnregisterAll(); }
