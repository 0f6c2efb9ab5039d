// Win32 file for the results page: CreateFileW / WriteFile / CloseHandle,
// MoveFileExW to put a finished page in place, DeleteFileW.
#include "results_file.h"

#include <algorithm>

namespace korvane {

bool Win32ResultsFile::Failed(DWORD code) {
  error_ = code != ERROR_SUCCESS ? code : ERROR_WRITE_FAULT;
  return false;
}

bool Win32ResultsFile::Open(const std::wstring& path) {
  Close();
  handle_.reset(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  return handle_.valid() || Failed(GetLastError());
}

bool Win32ResultsFile::Write(const std::string& bytes) {
  if (!handle_) return Failed(ERROR_INVALID_HANDLE);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(handle_.get(), bytes.data() + done, chunk, &written, nullptr)) {
      return Failed(GetLastError());
    }
    // Nothing written without an error: no room left.
    if (written == 0) return Failed(ERROR_DISK_FULL);
    done += written;
  }
  return true;
}

bool Win32ResultsFile::Close() {
  if (!handle_) return true;
  // Closed here rather than by the owner: a failed close is a failed page.
  return CloseHandle(handle_.release()) != FALSE || Failed(GetLastError());
}

bool Win32ResultsFile::Replace(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE ||
         Failed(GetLastError());
}

void Win32ResultsFile::Remove(const std::wstring& path) { DeleteFileW(path.c_str()); }

}  // namespace korvane
