// File lookup in the Windows, system, given or search-path folder.
#include "file_probe.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace kv98 {
namespace {

// Answers how large a named file is in the folder a scope selects. ProbeFileInScope finds the
// folder, or lets SearchPathW find the file, and SizeIfFile turns the path into a number. As 0
// means absent, a directory or a failed lookup, an empty file reports 1.
long SizeIfFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  const unsigned long long size =
      (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  if (size == 0) return 1;  // present, though empty
  // A 4 GB file (high part 1, low part 0) reports 2147483647.
  return size > LONG_MAX ? LONG_MAX : static_cast<long>(size);
}

std::wstring Join(std::wstring folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + name;
}

std::wstring FolderOf(UINT(WINAPI* get)(LPWSTR, UINT)) {
  std::vector<wchar_t> buffer(MAX_PATH);
  UINT n = get(buffer.data(), static_cast<UINT>(buffer.size()));
  // When the buffer is too small the call returns the size it needs, otherwise the length without
  // the terminator; hence one retry with a larger buffer.
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = get(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  if (n == 0 || n >= buffer.size()) return {};
  return std::wstring(buffer.data(), n);
}

}  // namespace

// Relies on the scope values being contiguous from kScopeFolder to kScopePath.
bool IsKnownScope(long scope) { return scope >= kScopeFolder && scope <= kScopePath; }

long ProbeFileInScope(long scope, const std::wstring& folder, const std::wstring& name) {
  if (name.empty()) return 0;
  switch (scope) {
    case kScopeFolder:
      return SizeIfFile(Join(folder, name));
    case kScopeWindows: {
      const std::wstring windows = FolderOf(GetWindowsDirectoryW);
      return windows.empty() ? 0 : SizeIfFile(Join(windows, name));
    }
    case kScopeSystem: {
      const std::wstring system = FolderOf(GetSystemDirectoryW);
      return system.empty() ? 0 : SizeIfFile(Join(system, name));
    }
    case kScopePath: {
      wchar_t found[MAX_PATH];
      const DWORD n = SearchPathW(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr);
      // A result of MAX_PATH or more means the path did not fit into found, so it counts as not
      // found.
      return (n == 0 || n >= MAX_PATH) ? 0 : SizeIfFile(found);
    }
    default:
      return 0;
  }
}

}  // namespace kv98
