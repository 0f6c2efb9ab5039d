// Device I/O on Wine, where FILE_FLAG_NO_BUFFERING is accepted but ignored.
// kernel32 there exports wine_get_unix_file_name, which maps the Windows path
// to the host path; the file is then opened with the host kernel's O_DIRECT
// and moved with pread/pwrite, issued as raw x86-64 Linux system calls (PE
// code under Wine runs in the host process, so the kernel takes them as they
// are). Nothing here runs on Windows: the export is missing there.
#include <windows.h>

#include <cstdint>
#include <new>

#include "device_file.h"

namespace kv98::measure {

namespace {

// x86-64 Linux system call numbers and open flags.
constexpr int64_t kSysPread64 = 17;
constexpr int64_t kSysPwrite64 = 18;
constexpr int64_t kSysOpen = 2;
constexpr int64_t kSysClose = 3;
constexpr int64_t kOpenReadWrite = 02;
constexpr int64_t kOpenDirect = 040000;
constexpr int64_t kOpenCloexec = 02000000;
constexpr int64_t kOpenNoFollow = 0400000;
constexpr int64_t kEintr = 4;

int64_t HostCall(int64_t number, int64_t a, int64_t b, int64_t c, int64_t d) {
  int64_t result;
  register int64_t r10 asm("r10") = d;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
               : "rcx", "r11", "memory");
  return result;
}

HRESULT FromErrno(int64_t negative) {
  // Host error numbers are not Win32 codes; keep them recognisable.
  return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200 + static_cast<unsigned>(-negative));
}

using UnixNameFn = char*(CDECL*)(LPCWSTR);

UnixNameFn HostNameFunction() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return nullptr;
  return reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
}

class HostDirectFile final : public BlockFile {
 public:
  explicit HostDirectFile(int64_t fd) : fd_(fd) {}
  ~HostDirectFile() override { HostCall(kSysClose, fd_, 0, 0, 0); }
  HostDirectFile(const HostDirectFile&) = delete;
  HostDirectFile& operator=(const HostDirectFile&) = delete;

  HRESULT WriteAt(uint64_t offset, const void* data, DWORD bytes) override {
    return Transfer(kSysPwrite64, offset, const_cast<void*>(data), bytes);
  }
  HRESULT ReadAt(uint64_t offset, void* data, DWORD bytes) override {
    return Transfer(kSysPread64, offset, data, bytes);
  }

 private:
  HRESULT Transfer(int64_t call, uint64_t offset, void* data, DWORD bytes) {
    auto* at = static_cast<char*>(data);
    DWORD left = bytes;
    while (left > 0) {
      const int64_t done = HostCall(call, fd_, reinterpret_cast<intptr_t>(at),
                                    static_cast<int64_t>(left), static_cast<int64_t>(offset));
      if (done == -kEintr) continue;
      if (done < 0) return FromErrno(done);
      if (done == 0) return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
      at += done;
      offset += static_cast<uint64_t>(done);
      left -= static_cast<DWORD>(done);
    }
    return S_OK;
  }

  int64_t fd_;
};

}  // namespace

HRESULT OpenHostDirectFile(const std::wstring& path, std::unique_ptr<BlockFile>* file) {
  if (!file) return E_POINTER;
  file->reset();
  const UnixNameFn unixName = HostNameFunction();
  if (!unixName) return E_NOTIMPL;
  // The file is one this process just made; O_NOFOLLOW keeps a link swapped
  // in meanwhile from redirecting the writes.
  char* hostPath = unixName(path.c_str());
  if (!hostPath) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  const int64_t fd = HostCall(kSysOpen, reinterpret_cast<intptr_t>(hostPath),
                              kOpenReadWrite | kOpenDirect | kOpenCloexec | kOpenNoFollow, 0, 0);
  HeapFree(GetProcessHeap(), 0, hostPath);
  if (fd < 0) return FromErrno(fd);
  file->reset(new (std::nothrow) HostDirectFile(fd));
  if (!*file) {
    HostCall(kSysClose, fd, 0, 0, 0);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace kv98::measure
