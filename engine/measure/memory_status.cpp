// Memory figures from GlobalMemoryStatusEx and the paging file setting of the
// memory manager.
#include "memory_status.h"

#include <vector>

namespace kv98::measure {

namespace {

// Reads the system's memory counters into whole megabytes, and separately finds the path of the
// first paging file in the registry. PagingFileName fetches the raw multi-string and
// FirstPagingFile cuts the path out of it; failures there give the text "unknown" rather than an
// error code.
constexpr wchar_t kMemoryManagementKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

// The shift rounds down, so anything under 2^20 bytes becomes 0.
uint64_t ToMB(DWORDLONG bytes) { return static_cast<uint64_t>(bytes >> 20); }

}  // namespace

HRESULT ReadMemoryStatus(MemoryStatus* status) {
  *status = MemoryStatus();
  MEMORYSTATUSEX ms{};
  // The call fails unless the structure's size is set first.
  ms.dwLength = sizeof(ms);
  if (!GlobalMemoryStatusEx(&ms)) return HRESULT_FROM_WIN32(GetLastError());
  status->installedMB = ToMB(ms.ullTotalPhys);
  status->freeMB = ToMB(ms.ullAvailPhys);
  status->usedPercent = ms.dwMemoryLoad;
  status->pageFileTotalMB = ToMB(ms.ullTotalPageFile);
  status->pageFileFreeMB = ToMB(ms.ullAvailPageFile);
  return S_OK;
}

// Looks at the first string only and never past `chars`. "C:\pagefile.sys 1024 4096" loses 4096,
// then 1024, and stops when no space is left.
std::wstring FirstPagingFile(const wchar_t* multiString, size_t chars) {
  size_t length = 0;
  while (length < chars && multiString[length] != L'\0') ++length;
  std::wstring entry(multiString, length);
  // An entry is "path [initial MB] [maximum MB]"; the path itself may hold
  // spaces, so only trailing numeric words are dropped.
  for (;;) {
    const size_t space = entry.find_last_of(L' ');
    if (space == std::wstring::npos) break;
    const std::wstring word = entry.substr(space + 1);
    // An empty word means a trailing space, which the loop below strips.
    if (word.empty() || word.find_first_not_of(L"0123456789") != std::wstring::npos) break;
    entry.erase(space);
  }
  while (!entry.empty() && entry.back() == L' ') entry.pop_back();
  return entry.empty() ? L"unknown" : entry;
}

std::wstring PagingFileName() {
  DWORD bytes = 0;
  LSTATUS rc = RegGetValueW(HKEY_LOCAL_MACHINE, kMemoryManagementKey, L"PagingFiles",
                            RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes);
  if (rc != ERROR_SUCCESS || bytes < sizeof(wchar_t)) return L"unknown";
  // The extra zeroed element leaves room when the byte count is odd.
  std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 1, L'\0');
  // `bytes` goes in as the capacity and comes back as the size read; a value that has grown in
  // between fails and gives "unknown".
  rc = RegGetValueW(HKEY_LOCAL_MACHINE, kMemoryManagementKey, L"PagingFiles", RRF_RT_REG_MULTI_SZ,
                    nullptr, value.data(), &bytes);
  if (rc != ERROR_SUCCESS) return L"unknown";
  return FirstPagingFile(value.data(), bytes / sizeof(wchar_t));
}

}  // namespace kv98::measure
