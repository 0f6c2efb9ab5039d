// Positioned reads and writes through the file pointer of a synchronous handle.
#include "file_handle.h"

namespace kv98::measure {

// Both transfers first bring the file pointer to the asked offset, then add the bytes really moved
// to the remembered position, so back-to-back transfers need no seek. This holds only while
// nothing else moves the pointer of the same handle.
HRESULT PositionedFile::MoveTo(uint64_t offset) {
  if (known_ && position_ == offset) return S_OK;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  // Stays false when the seek fails, so the next call seeks again.
  known_ = false;
  if (!SetFilePointerEx(file_, to, nullptr, FILE_BEGIN)) return HRESULT_FROM_WIN32(GetLastError());
  position_ = offset;
  known_ = true;
  return S_OK;
}

HRESULT PositionedFile::WriteAt(uint64_t offset, const void* data, DWORD bytes) {
  const HRESULT hr = MoveTo(offset);
  if (FAILED(hr)) return hr;
  DWORD done = 0;
  const BOOL ok = WriteFile(file_, data, bytes, &done, nullptr);
  // Counted before the checks, because a short transfer still moves the pointer.
  position_ += done;
  if (!ok) return HRESULT_FROM_WIN32(GetLastError());
  return done == bytes ? S_OK : HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
}

HRESULT PositionedFile::ReadAt(uint64_t offset, void* data, DWORD bytes) {
  const HRESULT hr = MoveTo(offset);
  if (FAILED(hr)) return hr;
  DWORD done = 0;
  const BOOL ok = ReadFile(file_, data, bytes, &done, nullptr);
  position_ += done;
  if (!ok) return HRESULT_FROM_WIN32(GetLastError());
  return done == bytes ? S_OK : HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
}

}  // namespace kv98::measure
