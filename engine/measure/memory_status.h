// Installed and free memory, load and page-file figures as the system
// publishes them. 1 MB = 2^20 bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace kv98::measure {

struct MemoryStatus {
  uint64_t installedMB = 0;  // physical memory the system manages
  uint64_t freeMB = 0;       // physical memory available now
  unsigned usedPercent = 0;  // the system's memory load
  // The system's commit limit and what of it is free: physical memory plus
  // paging files, which GlobalMemoryStatusEx reports as the page file.
  uint64_t pageFileTotalMB = 0;
  uint64_t pageFileFreeMB = 0;
};

HRESULT ReadMemoryStatus(MemoryStatus* status);

// The first paging file the system is configured with (its path, without the
// size figures that may follow it), or "unknown" when it publishes none.
std::wstring PagingFileName();

// Parses one REG_MULTI_SZ PagingFiles value ("C:\pagefile.sys 1024 2048\0...").
std::wstring FirstPagingFile(const wchar_t* multiString, size_t chars);

}  // namespace kv98::measure
