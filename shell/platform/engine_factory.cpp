// The platform's component creation and the failures that mean that a
// component is not installed.
#include "engine_factory.h"

#include <objbase.h>
#include <winerror.h>

#include "unique_handle.h"

namespace korvane {

HRESULT ComEngineFactory::Create(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
  if (hr == E_ACCESSDENIED) {
    // Wine answers access denied, not "module not found" or "bad image", when
    // the registered server file has been deleted or is not a DLL. The file
    // itself tells that apart from a server that really refused.
    HRESULT module = ServerModuleFailure(RegisteredServerPath(clsid));
    if (FAILED(module)) return module;
  }
  return hr;
}

std::wstring RegisteredServerPath(REFCLSID clsid) {
  wchar_t guid[40] = {};
  if (StringFromGUID2(clsid, guid, 40) == 0) return std::wstring();
  const std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InprocServer32";
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return std::wstring();
  }
  return value;
}

HRESULT ServerModuleFailure(const std::wstring& path) {
  if (path.empty()) return S_OK;
  // Mapped as an image resource: the file's headers are checked, nothing of
  // it runs.
  const UniqueModule module(LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE));
  if (module) return S_OK;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
      error == ERROR_MOD_NOT_FOUND) {
    return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  }
  return HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT);
}

bool IsCannotCreateObject(HRESULT hr) {
  switch (hr) {
    case REGDB_E_CLASSNOTREG:
    case CO_E_DLLNOTFOUND:
    case CO_E_ERRORINDLL:
    case CO_E_APPNOTFOUND:
    case CO_E_SERVER_EXEC_FAILURE:
    case HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT):
    case HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_DLL_INIT_FAILED):
      return true;
    default:
      return false;
  }
}

}  // namespace korvane
