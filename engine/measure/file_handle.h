// Files opened for the disk test and positioned transfers on them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "unique_handle.h"

namespace kv98::measure {

// Files use the shared handle owner; a failed CreateFile gives INVALID_HANDLE_VALUE.
using FileHandle = korvane::UniqueFile;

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
