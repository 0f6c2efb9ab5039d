// Folder scans and platform checks shared by the memory and disk tests.
#include "scratch_folder.h"

#include <windows.h>

namespace memdisk_test {

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  std::wstring folder(temp, n < MAX_PATH ? n : 0);
  if (!folder.empty() && folder.back() != L'\\') folder.push_back(L'\\');
  return folder;
}

std::vector<std::wstring> LeftoverTestFiles(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  // Only this process's files: the other test programs run disk tests in the
  // same temporary folder at the same time.
  const std::wstring pattern =
      folder + L"kv98disk-" + std::to_wstring(GetCurrentProcessId()) + L"-*";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool RunningOnWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace memdisk_test
