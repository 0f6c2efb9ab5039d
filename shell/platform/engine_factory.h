// Creation of component objects by class id, behind a seam so that Form_Load
// and the module collectors run against fakes in tests.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>

namespace korvane {

class IEngineFactory {
 public:
  virtual ~IEngineFactory() = default;
  // Creates an object of class clsid and answers its interface iid in *object
  // (null on failure).
  virtual HRESULT Create(REFCLSID clsid, REFIID iid, void** object) = 0;
};

// The platform's component creation, in-process servers only (the engine and
// the test modules are DLLs). COM must be initialised on the calling thread.
// A creation refused with access denied whose registered server file is
// missing or no loadable image answers that instead (see ServerModuleFailure).
class ComEngineFactory final : public IEngineFactory {
 public:
  HRESULT Create(REFCLSID clsid, REFIID iid, void** object) override;
};

// The file registered as the class's in-process server (environment strings
// expanded); empty when the class has none.
std::wstring RegisteredServerPath(REFCLSID clsid);

// Why the server file at path cannot be loaded: ERROR_MOD_NOT_FOUND when it
// is not there, ERROR_BAD_EXE_FORMAT when it is no image (as HRESULTs); S_OK
// when it loads, or when path is empty (nothing to look at).
HRESULT ServerModuleFailure(const std::wstring& path);

template <class I>
HRESULT CreateObject(IEngineFactory& factory, REFCLSID clsid, Microsoft::WRL::ComPtr<I>& object) {
  object.Reset();
  return factory.Create(clsid, __uuidof(I),
                        reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
}

// True for the creation failures that mean "the component is not installed"
// (cannot create object, error 429): the class is not registered, or its
// server cannot be found or loaded.
bool IsCannotCreateObject(HRESULT hr);

}  // namespace korvane
