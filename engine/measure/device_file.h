// The one seam for I/O that must reach the device rather than the system
// cache. Where the platform honours FILE_FLAG_NO_BUFFERING (Windows) a device
// file is a handle opened unbuffered and write-through. Where it does not
// (Wine 8 opens such files without O_DIRECT and lets misaligned transfers
// through), the file is reached through the host kernel's direct I/O instead;
// that path lives in host_direct_file.cpp and nowhere else.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kv98::measure {

// Positioned, synchronous transfers on an open file. For a device file the
// buffers, offsets and sizes must be multiples of the device's sector size
// (page-aligned buffers and 4 KB multiples always are).
class BlockFile {
 public:
  virtual ~BlockFile() = default;
  virtual HRESULT WriteAt(uint64_t offset, const void* data, DWORD bytes) = 0;
  virtual HRESULT ReadAt(uint64_t offset, void* data, DWORD bytes) = 0;
};

enum class UnbufferedSupport {
  kHonoured,     // a misaligned unbuffered write is refused, as on Windows
  kNotHonoured,  // it succeeds: the platform buffers "unbuffered" files
};

// Finds out in `folder` (with a trailing backslash) whether unbuffered I/O is
// honoured, by attempting a misaligned unbuffered write to a scratch file that
// is removed again. Fails when the folder cannot hold a file.
HRESULT ProbeUnbufferedSupport(const std::wstring& folder, UnbufferedSupport* support);

// Opens an existing file (shared for read, write and delete) for device I/O.
// On a platform that does not honour unbuffered I/O this succeeds only where
// the host path is available, else it answers HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)
// rather than measure the cache under the device's name.
HRESULT OpenDeviceFile(const std::wstring& path, UnbufferedSupport support,
                       std::unique_ptr<BlockFile>* file);

// The host path on its own (for tests): E_NOTIMPL off Wine.
HRESULT OpenHostDirectFile(const std::wstring& path, std::unique_ptr<BlockFile>* file);

}  // namespace kv98::measure
