// A page-aligned block of committed memory from VirtualAlloc, owned and
// released with the object. Page alignment also satisfies sector alignment for
// unbuffered file I/O.
#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

namespace kv98::measure {

class VirtualBuffer {
 public:
  VirtualBuffer() = default;
  explicit VirtualBuffer(size_t bytes)
      : data_(static_cast<unsigned char*>(
            VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))),
        size_(data_ ? bytes : 0) {}
  ~VirtualBuffer() { Free(); }
  VirtualBuffer(const VirtualBuffer&) = delete;
  VirtualBuffer& operator=(const VirtualBuffer&) = delete;
  VirtualBuffer(VirtualBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  VirtualBuffer& operator=(VirtualBuffer&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }

  unsigned char* data() const { return data_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void Free() {
    if (data_) VirtualFree(data_, 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = 0;
  }

  unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace kv98::measure
