// Win32 file for the results page: CreateFileW / WriteFile / CloseHandle.
#include "results_file.h"

#include <algorithm>

namespace korvane {

// Holds one Win32 file open for writing, with handle_ at INVALID_HANDLE_VALUE whenever none is.
// Open closes any earlier file first and empties an existing one.
bool Win32ResultsFile::Open(const std::wstring& path) {
  Close();
  handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle_ != INVALID_HANDLE_VALUE;
}

bool Win32ResultsFile::Write(const std::string& bytes) {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // WriteFile counts in a DWORD, so large data goes out in pieces of at most 1 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    // Treating zero bytes written as failure keeps the loop from spinning forever.
    if (!WriteFile(handle_, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

void Win32ResultsFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
}

}  // namespace korvane
