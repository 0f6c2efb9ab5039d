// The platform's component creation and the failures that mean that a
// component is not installed.
#include "engine_factory.h"

#include <objbase.h>
#include <winerror.h>

namespace korvane {

HRESULT ComEngineFactory::Create(REFCLSID clsid, REFIID iid, void** object) {
  // Checked first because the next line writes through the pointer; that write leaves null for the
  // caller if creation fails.
  if (!object) return E_POINTER;
  *object = nullptr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

// Several codes are Win32 loader errors wrapped as HRESULTs: a class can be registered while its
// DLL, or one that DLL needs, is missing or does not load.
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
    // Success codes end here too, as do failures such as E_NOINTERFACE, so false does not mean
    // that the object was created.
    default:
      return false;
  }
}

}  // namespace korvane
