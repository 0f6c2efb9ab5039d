// A move-only owner of a Win32 file HANDLE (INVALID_HANDLE_VALUE when empty).
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace kv98::measure {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void Close() {
    if (*this) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Positioned synchronous transfers on a handle opened without
// FILE_FLAG_OVERLAPPED, through the file pointer: it moves only when the
// offset is not where the last transfer ended. (Wine 8 takes 40-70 us per
// ReadFile given an OVERLAPPED offset but 8 us through the file pointer.)
class PositionedFile {
 public:
  explicit PositionedFile(HANDLE file) : file_(file) {}
  HRESULT WriteAt(uint64_t offset, const void* data, DWORD bytes);
  HRESULT ReadAt(uint64_t offset, void* data, DWORD bytes);

 private:
  HRESULT MoveTo(uint64_t offset);

  HANDLE file_;
  uint64_t position_ = 0;
  bool known_ = false;
};

}  // namespace kv98::measure
