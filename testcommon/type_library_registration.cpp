// Type library registration with the ".tlb" fallback.
#include "type_library_registration.h"

#include <oleauto.h>
#include <wrl/client.h>

namespace testcommon {

namespace {
size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/:"); }
}  // namespace

std::wstring TypeLibraryFilePath(const std::wstring& modulePath) {
  size_t dot = modulePath.find_last_of(L'.');
  size_t separator = LastSeparator(modulePath);
  // A dot in a folder name is no extension.
  if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) {
    return modulePath + L".tlb";
  }
  return modulePath.substr(0, dot) + L".tlb";
}

std::wstring HelpDirectoryOf(const std::wstring& path) {
  size_t separator = LastSeparator(path);
  if (separator == std::wstring::npos) return std::wstring();
  return path.substr(0, separator + 1);
}

HRESULT RegisterModuleTypeLibrary(const std::wstring& modulePath) {
  std::wstring path = modulePath;
  Microsoft::WRL::ComPtr<ITypeLib> library;
  // REGKIND_NONE: loading alone must not register; that is done below, once.
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
  if (FAILED(hr)) {
    path = TypeLibraryFilePath(modulePath);
    hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
    if (FAILED(hr)) return hr;
  }
  std::wstring helpDirectory = HelpDirectoryOf(path);
  return RegisterTypeLib(library.Get(), path.data(),
                         helpDirectory.empty() ? nullptr : helpDirectory.data());
}

}  // namespace testcommon
