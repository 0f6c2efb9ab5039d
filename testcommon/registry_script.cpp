// Registration scripts through atl.dll's registrar (CLSID_Registrar).
#include "registry_script.h"

#include <wrl/client.h>

#include "atliface.h"
#include "hresult_check.h"

namespace testcommon {

namespace {
// CLSID_Registrar, the registrar class atl.dll registers.
const CLSID kRegistrarClass = {
    0x44ec053a, 0x400f, 0x11d0, {0x9d, 0xcd, 0x00, 0xa0, 0xc9, 0x03, 0x91, 0xd3}};
}  // namespace

std::wstring ModuleFilePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    // A length below the buffer size excludes the terminator and means the path fitted; a cut path
    // returns the size itself, so 260 from the first buffer leads to a retry with 520.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut: try again with more room
  }
}

std::wstring DoubleApostrophes(const std::wstring& text) {
  std::wstring doubled;
  doubled.reserve(text.size() + 4);
  for (wchar_t c : text) {
    doubled += c;
    // A folder it's becomes it''s, so the apostrophe does not end the script's quoted string
    // early.
    if (c == L'\'') doubled += L'\'';
  }
  return doubled;
}

// COM must already be initialized on the calling thread, or creating the registrar fails before
// any script runs.
HRESULT RunRegistryScript(const std::wstring& modulePath, UINT resourceId, bool registering) {
  Microsoft::WRL::ComPtr<IRegistrar> registrar;
  KV_RETURN_IF_FAILED(
      CoCreateInstance(kRegistrarClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&registrar)));
  // Must precede the script run, which expands %MODULE%. Only this copy is doubled; the calls
  // below need the real path to open the file.
  KV_RETURN_IF_FAILED(registrar->AddReplacement(L"MODULE", DoubleApostrophes(modulePath).c_str()));
  if (registering) return registrar->ResourceRegister(modulePath.c_str(), resourceId, L"REGISTRY");
  return registrar->ResourceUnregister(modulePath.c_str(), resourceId, L"REGISTRY");
}

}  // namespace testcommon
