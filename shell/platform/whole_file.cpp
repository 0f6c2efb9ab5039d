// A whole file written beside its place, then moved there.
#include "whole_file.h"

#include <windows.h>

#include "unique_handle.h"

namespace korvane {

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, unsigned long* error) {
  const std::wstring temporary = path + L".tmp";
  DWORD failure = ERROR_SUCCESS;
  // Keeps the code of the first step that failed.
  const auto failed = [&failure](DWORD code) {
    if (failure == ERROR_SUCCESS) failure = code != ERROR_SUCCESS ? code : ERROR_WRITE_FAULT;
    return false;
  };
  UniqueFile f(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  bool ok = f.valid() || failed(GetLastError());
  if (ok) {
    DWORD written = 0;
    if (!WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      ok = failed(GetLastError());
    } else if (written != bytes.size()) {
      ok = failed(ERROR_DISK_FULL);  // a short write without an error: no room for the rest
    }
    // Closed here rather than by the owner: the file is moved next, and a
    // failed close means it may not be whole.
    ok = (CloseHandle(f.release()) || failed(GetLastError())) && ok;
  }
  ok = ok && (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ||
              failed(GetLastError()));
  if (!ok) DeleteFileW(temporary.c_str());
  if (error) *error = failure;
  return ok;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  const UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(f.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  return bytes;
}

}  // namespace korvane
