// Helpers of the KorvanGL module tests.
#include <gtest/gtest.h>

#include "korvangl_under_test.h"

namespace gltest {

// Finds the registered module through the registry, loads it and looks up its four COM exports; a
// separate helper reads a whole file into a string. Nothing here reports a test failure: a problem
// comes back as an empty string or a null module, which the caller has to check.
std::wstring ReadClassesValue(const std::wstring& key) {
  wchar_t buffer[1024] = {};
  // The size is in bytes, not characters. A value that does not fit makes the call fail, and the
  // result is then an empty string.
  DWORD size = sizeof(buffer);
  LSTATUS status =
      RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size);
  return status == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring();
}

std::wstring RegisteredKorvanGLPath() {
  return ReadClassesValue(std::wstring(L"CLSID\\") + kKvGLClsid + L"\\InprocServer32");
}

KorvanGLExports LoadKorvanGL() {
  KorvanGLExports e;
  std::wstring file = RegisteredKorvanGLPath();
  if (file.empty()) return e;
  e.module.reset(LoadLibraryW(file.c_str()));
  if (!e.module) return e;
  HMODULE m = e.module.get();
  auto proc = [m](const char* name) { return reinterpret_cast<void*>(GetProcAddress(m, name)); };
  e.canUnloadNow = reinterpret_cast<decltype(e.canUnloadNow)>(proc("DllCanUnloadNow"));
  e.getClassObject = reinterpret_cast<decltype(e.getClassObject)>(proc("DllGetClassObject"));
  e.registerServer = reinterpret_cast<decltype(e.registerServer)>(proc("DllRegisterServer"));
  e.unregisterServer = reinterpret_cast<decltype(e.unregisterServer)>(proc("DllUnregisterServer"));
  // All four or nothing. Pointers already found are not cleared, so callers must test module
  // before calling through them.
  if (!e.canUnloadNow || !e.getClassObject || !e.registerServer || !e.unregisterServer) {
    e.module.reset();
  }
  return e;
}

std::string ReadFileBytes(const wchar_t* path) {
  korvane::UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  // Ends at a zero-byte read, which marks the end of the file, or at an error, in which case the
  // bytes read so far are returned.
  while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

}  // namespace gltest
