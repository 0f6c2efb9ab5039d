// Helpers of the KorvanDD tests.
#include "korvandd_under_test.h"

namespace kvtest {

// Gives the tests their view of the outside: registry values, the loaded module with its exports,
// regsvr32 runs and file contents. LoadKorvanDD builds on RegisteredKorvanDDPath, which in turn
// reads through ReadClassesValue, so an unregistered component ends as an empty path and then a
// null module. Failures are reported in the return value, as an empty string, false, a null module
// or -1, and the tests decide what they mean.
std::wstring ReadClassesValue(const std::wstring& key, const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof(buffer);
  LSTATUS status =
      RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size);
  return status == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring();
}

bool ClassesKeyExists(const std::wstring& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

std::wstring RegisteredKorvanDDPath() {
  return ReadClassesValue(std::wstring(L"CLSID\\") + kKvDDClsid + L"\\InprocServer32");
}

KorvanDDExports LoadKorvanDD(const std::wstring& path) {
  KorvanDDExports e;
  std::wstring file = path.empty() ? RegisteredKorvanDDPath() : path;
  if (file.empty()) return e;
  e.module.reset(LoadLibraryW(file.c_str()));
  if (!e.module) return e;
  HMODULE m = e.module.get();
  e.canUnloadNow = reinterpret_cast<decltype(e.canUnloadNow)>(
      reinterpret_cast<void*>(GetProcAddress(m, "DllCanUnloadNow")));
  e.getClassObject = reinterpret_cast<decltype(e.getClassObject)>(
      reinterpret_cast<void*>(GetProcAddress(m, "DllGetClassObject")));
  e.registerServer = reinterpret_cast<decltype(e.registerServer)>(
      reinterpret_cast<void*>(GetProcAddress(m, "DllRegisterServer")));
  e.unregisterServer = reinterpret_cast<decltype(e.unregisterServer)>(
      reinterpret_cast<void*>(GetProcAddress(m, "DllUnregisterServer")));
  if (!e.canUnloadNow || !e.getClassObject || !e.registerServer || !e.unregisterServer) {
    // One missing export drops the whole module. Callers must test module alone: pointers found
    // before this stay set but no longer lead anywhere.
    e.module.reset();
  }
  return e;
}

int RunRegsvr32(const std::wstring& path, bool unregister) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  // Both paths are quoted so that spaces in them survive; an unregistering run reads
  // "<system>\regsvr32.exe" /s /u "<path>".
  std::wstring command = L"\"" + std::wstring(system) + L"\\regsvr32.exe\" /s " +
                         (unregister ? L"/u " : L"") + L"\"" + path + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return -1;
  }
  // Owned from here on, so each of the returns below closes both handles.
  korvane::UniqueKernelHandle process(pi.hProcess);
  korvane::UniqueKernelHandle thread(pi.hThread);
  if (WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return -1;
  return static_cast<int>(code);
}

std::string ReadFileBytes(const wchar_t* path) {
  // Sharing is for reading only, so the open fails while another handle has the file open for
  // writing, and the answer is then "".
  korvane::UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  // The end of the file shows as a successful read of 0 bytes. Appending by count keeps zero bytes
  // in the content.
  while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

}  // namespace kvtest
