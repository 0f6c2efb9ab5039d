// Creation of component objects by class id, behind a seam so that Form_Load
// and the module collectors run against fakes in tests.
#pragma once

#include <windows.h>
#include <wrl/client.h>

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
class ComEngineFactory final : public IEngineFactory {
 public:
  HRESULT Create(REFCLSID clsid, REFIID iid, void** object) override;
};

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
