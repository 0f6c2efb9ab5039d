// Device I/O on Windows (unbuffered, write-through handles), the probe that
// tells whether the platform honours it, and the choice of path.
#include "device_file.h"

#include "file_handle.h"
#include "virtual_buffer.h"

namespace kv98::measure {

namespace {

// Chooses how a caller gets past the system cache. ProbeUnbufferedSupport tries a deliberately
// misaligned write and turns the outcome into an UnbufferedSupport value; OpenDeviceFile takes
// that value and hands back either an unbuffered handle wrapped as a BlockFile or the host's
// direct path. The probe therefore comes first, and its answer is passed along by the caller,
// since nothing is remembered here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class UnbufferedFile final : public BlockFile {
 public:
  explicit UnbufferedFile(FileHandle handle) : handle_(std::move(handle)), io_(handle_.get()) {}
  HRESULT WriteAt(uint64_t offset, const void* data, DWORD bytes) override {
    return io_.WriteAt(offset, data, bytes);
  }
  HRESULT ReadAt(uint64_t offset, void* data, DWORD bytes) override {
    return io_.ReadAt(offset, data, bytes);
  }

 private:
  // Declared before io_ because members are initialised in declaration order and io_ is built from
  // handle_.get().
  FileHandle handle_;
  PositionedFile io_;
};

}  // namespace

HRESULT ProbeUnbufferedSupport(const std::wstring& folder, UnbufferedSupport* support) {
  if (!support) return E_POINTER;
  *support = UnbufferedSupport::kHonoured;
  wchar_t path[MAX_PATH] = {};
  // The 0 makes the call create the file as well as name it, so the open below can use
  // TRUNCATE_EXISTING.
  if (!GetTempFileNameW(folder.c_str(), L"kvp", 0, path)) return HRESULT_FROM_WIN32(GetLastError());
  FileHandle file(CreateFileW(
      path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, TRUNCATE_EXISTING,
      FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!file) {
    const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
    // Delete-on-close takes effect only through a successful open, so here the scratch file has to
    // be removed by hand.
    DeleteFileW(path);
    return hr;
  }
  // Three bytes from an odd address: no sector-aligned device accepts that
  // without a cache in between.
  VirtualBuffer page(4096);
  if (!page) return E_OUTOFMEMORY;
  DWORD written = 0;
  const BOOL accepted = WriteFile(file.get(), page.data() + 1, 3, &written, nullptr);
  *support = accepted ? UnbufferedSupport::kNotHonoured : UnbufferedSupport::kHonoured;
  return S_OK;
}

HRESULT OpenDeviceFile(const std::wstring& path, UnbufferedSupport support,
                       std::unique_ptr<BlockFile>* file) {
  if (!file) return E_POINTER;
  file->reset();
  if (support == UnbufferedSupport::kNotHonoured) {
    const HRESULT hr = OpenHostDirectFile(path, file);
    // E_NOTIMPL means there is no host path; it becomes the error the header promises, while other
    // results pass through.
    return hr == E_NOTIMPL ? HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) : hr;
  }
  FileHandle handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH,
                                nullptr));
  if (!handle) return HRESULT_FROM_WIN32(GetLastError());
  file->reset(new (std::nothrow) UnbufferedFile(std::move(handle)));
  return *file ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kv98::measure
