// One move-only owner for kernel handles; the traits name the invalid value and
// the close function (Toolhelp snapshots use INVALID_HANDLE_VALUE, processes null).
#pragma once

#include <windows.h>

#include <utility>

namespace kv98 {

template <class Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Traits::Invalid())) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, Traits::Invalid());
    }
    return *this;
  }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Invalid(); }
  void reset(HANDLE h = Traits::Invalid()) {
    if (h_ != Traits::Invalid()) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = Traits::Invalid();
};

struct NullHandleTraits {
  static HANDLE Invalid() { return nullptr; }
};
struct FileHandleTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
};

using Handle = UniqueHandle<NullHandleTraits>;          // processes, threads, events
using SnapshotHandle = UniqueHandle<FileHandleTraits>;  // Toolhelp snapshots

}  // namespace kv98
