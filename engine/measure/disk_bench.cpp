// The disk measurement's passes over one test file. The file is created with
// FILE_FLAG_DELETE_ON_CLOSE by a handle that lives for the whole run, so every
// way out of RunDiskBench removes it.
#include "disk_bench.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "drive_info.h"
#include "file_handle.h"
#include "stopwatch.h"
#include "virtual_buffer.h"

namespace kv98::measure {

namespace {

// Measures a disk by writing a scratch file, reading it back with a check on each block, then
// timing further transfers on the same file. RunDiskBench owns the file and one shared buffer and
// runs WritePass, ReadPasses and DetailPasses in that order; the passes see only a BlockFile, so
// cached and device runs share their code. The order matters: reading relies on the stamps left by
// WritePass, and the detail writes overwrite them. A failing transfer ends the run with its
// HRESULT, leaving the figures gathered so far in place.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Size of the shared transfer buffer, so it must be no smaller than the largest entry of
// kDetailBlockSizes.
constexpr DWORD kLargestBlock = 1 << 20;
constexpr double kBytesPerMB = 1 << 20;

// Cached transfers through the test file's own (buffered) handle.
class CachedFile final : public BlockFile {
 public:
  // Holds just the raw handle taken from the owner in RunDiskBench, so it must not be used after
  // that owner has closed it.
  explicit CachedFile(HANDLE handle) : io_(handle) {}
  HRESULT WriteAt(uint64_t offset, const void* data, DWORD bytes) override {
    return io_.WriteAt(offset, data, bytes);
  }
  HRESULT ReadAt(uint64_t offset, void* data, DWORD bytes) override {
    return io_.ReadAt(offset, data, bytes);
  }

 private:
  PositionedFile io_;
};

// The process id separates concurrent processes and the interlocked counter separates calls within
// one process, including calls from several threads. CREATE_NEW in RunDiskBench then refuses a
// name that is already taken instead of overwriting a file.
std::wstring NewTestFilePath(const std::wstring& folder) {
  static LONG counter = 0;
  return folder + kTestFilePrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(InterlockedIncrement(&counter)) + L".tmp";
}

// Incompressible content, with each 64 KB block's index in its first bytes so
// the read pass can tell it got the block it asked for.
void FillPattern(unsigned char* data, size_t bytes) {
  // The seed must not be zero: shifts and XORs of zero stay zero, and the whole buffer would be
  // blank.
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (size_t i = 0; i + 8 <= bytes; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(data + i, &x, 8);
  }
}

void Stamp(unsigned char* block, uint64_t index) { std::memcpy(block, &index, sizeof(index)); }
bool HasStamp(const unsigned char* block, uint64_t index) {
  return std::memcmp(block, &index, sizeof(index)) == 0;
}

// For example, 8388608 bytes in 0.04 seconds are 8 MB / 0.04 = 200 MB/s. Zero seconds give 0
// rather than a division by zero.
double Rate(uint64_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / seconds / kBytesPerMB : 0;
}

HRESULT WritePass(BlockFile& file, unsigned char* buffer, int blocks, DiskFigures* figures) {
  Stopwatch watch;
  for (int i = 0; i < blocks; ++i) {
    // Only the first eight bytes change from block to block; the rest of each 64 KB is the same
    // pattern.
    Stamp(buffer, static_cast<uint64_t>(i));
    // Widened to 64 bits before multiplying, because a 32-bit product would wrap at block 65536
    // (65536 * 65536 = 2^32).
    const HRESULT hr = file.WriteAt(uint64_t{kDiskBlockBytes} * i, buffer, kDiskBlockBytes);
    if (FAILED(hr)) return hr;
  }
  figures->writeSeconds = watch.Seconds();
  figures->writeBytes = uint64_t{kDiskBlockBytes} * blocks;
  figures->writeMBps = Rate(figures->writeBytes, figures->writeSeconds);
  return S_OK;
}

// Whole passes over the file, each block's stamp checked, until at least
// `minSeconds` have gone by (one pass when 0).
HRESULT TimeReadInterval(BlockFile& file, unsigned char* buffer, int blocks, double minSeconds,
                         ReadInterval* interval) {
  Stopwatch watch;
  uint64_t bytes = 0;
  double elapsed = 0;
  // The clock is looked at only between whole passes, so the byte count is a multiple of the file
  // size. With 128 blocks, a minimum of 0.03 s and passes of 0.012 s, the loop stops after the
  // third pass with 24 MB in 0.036 s.
  do {
    for (int i = 0; i < blocks; ++i) {
      const HRESULT hr = file.ReadAt(uint64_t{kDiskBlockBytes} * i, buffer, kDiskBlockBytes);
      if (FAILED(hr)) return hr;
      // A wrong stamp means the data is not what WritePass put there, so the run fails instead of
      // reporting a rate for it.
      if (!HasStamp(buffer, static_cast<uint64_t>(i))) return HRESULT_FROM_WIN32(ERROR_CRC);
    }
    bytes += uint64_t{kDiskBlockBytes} * blocks;
    elapsed = watch.Seconds();
  } while (elapsed < minSeconds);
  interval->bytes = bytes;
  interval->seconds = elapsed;
  return S_OK;
}

HRESULT ReadPasses(BlockFile& file, unsigned char* buffer, int blocks, double minSeconds,
                   int intervals, DiskFigures* figures) {
  // At least one interval is timed even when zero or a negative number is asked for, so the median
  // below is taken from a real measurement.
  std::vector<ReadInterval> timed(static_cast<size_t>(std::max(1, intervals)));
  for (ReadInterval& interval : timed) {
    const HRESULT hr = TimeReadInterval(file, buffer, blocks, minSeconds, &interval);
    if (FAILED(hr)) return hr;
  }
  // One measured interval is picked rather than an average, so the bytes, seconds and rate
  // reported belong together.
  const ReadInterval chosen = MedianInterval(timed);
  figures->readSeconds = chosen.seconds;
  figures->readBytes = chosen.bytes;
  figures->readMBps = Rate(chosen.bytes, chosen.seconds);
  return S_OK;
}

// Sequential transfers of `block` bytes from the file's start, wrapping round,
// for `seconds`. 0 when the file holds no whole block of that size.
HRESULT SequentialRate(BlockFile& file, bool write, DWORD block, uint64_t fileBytes,
                       unsigned char* buffer, double seconds, double* mbps) {
  *mbps = 0;
  if (block > fileBytes) return S_OK;
  // End of the last whole block. A file of ten 64 KB blocks (640 KB) read in 256 KB blocks gives
  // 512 KB, so the offsets run 0, 256 KB, 0 and so on, and no transfer crosses the end of the
  // file.
  const uint64_t last = fileBytes / block * block;
  uint64_t offset = 0, moved = 0;
  Stopwatch watch;
  double elapsed = 0;
  // The test comes after the transfer, so even a slice of 0 seconds moves one block.
  do {
    const HRESULT hr =
        write ? file.WriteAt(offset, buffer, block) : file.ReadAt(offset, buffer, block);
    if (FAILED(hr)) return hr;
    moved += block;
    offset += block;
    if (offset >= last) offset = 0;
    elapsed = watch.Seconds();
  } while (elapsed < seconds);
  *mbps = Rate(moved, elapsed);
  return S_OK;
}

// Mean time of one transfer of `block` bytes at a pseudo-random block of the
// file, in milliseconds.
HRESULT AccessTime(BlockFile& file, bool write, DWORD block, uint64_t fileBytes,
                   unsigned char* buffer, double seconds, double* ms) {
  *ms = 0;
  // Counts whole blocks only. An 8 MB file has 2048 slots of 4 KB; the highest, 2047, starts at
  // 8384512 and ends exactly at the end of the file.
  const uint64_t slots = fileBytes / block;
  if (slots == 0) return S_OK;
  uint64_t state = 0x2545f4914f6cdd1dull, count = 0;
  Stopwatch watch;
  double elapsed = 0;
  do {
    // A linear congruential step that wraps modulo 2^64. The low bits of such a generator repeat
    // after short periods, so the slot is taken from the upper 31. The fixed starting state gives
    // each call the same sequence of raw values.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const uint64_t offset = ((state >> 33) % slots) * block;
    const HRESULT hr =
        write ? file.WriteAt(offset, buffer, block) : file.ReadAt(offset, buffer, block);
    if (FAILED(hr)) return hr;
    ++count;
    elapsed = watch.Seconds();
  } while (elapsed < seconds);
  *ms = elapsed * 1000 / static_cast<double>(count);
  return S_OK;
}

// Must follow ReadPasses, because its writes put blocks without matching stamps all over the file.
// Entries are appended to bySize in the order of kDetailBlockSizes, and DiskDetailLines pairs them
// with the sizes by index.
HRESULT DetailPasses(BlockFile& file, unsigned char* buffer, uint64_t fileBytes, double slice,
                     DiskFigures* figures) {
  for (DWORD block : kDetailBlockSizes) {
    BlockSizeRates rates;
    rates.blockBytes = block;
    HRESULT hr = SequentialRate(file, true, block, fileBytes, buffer, slice, &rates.writeMBps);
    if (FAILED(hr)) return hr;
    hr = SequentialRate(file, false, block, fileBytes, buffer, slice, &rates.readMBps);
    if (FAILED(hr)) return hr;
    figures->bySize.push_back(rates);
  }
  HRESULT hr = AccessTime(file, false, 4 << 10, fileBytes, buffer, slice, &figures->random4kReadMs);
  if (FAILED(hr)) return hr;
  hr = AccessTime(file, false, 64 << 10, fileBytes, buffer, slice, &figures->random64kReadMs);
  if (FAILED(hr)) return hr;
  return AccessTime(file, true, 4 << 10, fileBytes, buffer, slice, &figures->random4kWriteMs);
}

}  // namespace

// Takes the vector by value, so sorting leaves the caller's order alone. Five intervals give index
// 2, four give index 1. An interval of zero seconds counts as rate 0 and sorts to the slow end.
ReadInterval MedianInterval(std::vector<ReadInterval> intervals) {
  if (intervals.empty()) return ReadInterval();
  auto rate = [](const ReadInterval& r) {
    return r.seconds > 0 ? static_cast<double>(r.bytes) / r.seconds : 0.0;
  };
  std::sort(intervals.begin(), intervals.end(),
            [&](const ReadInterval& a, const ReadInterval& b) { return rate(a) < rate(b); });
  return intervals[(intervals.size() - 1) / 2];
}

HRESULT RunDiskBench(const DiskBenchOptions& options, DiskFigures* figures) {
  if (!figures) return E_POINTER;
  *figures = DiskFigures();
  if (options.blocks < 1) return E_INVALIDARG;

  const std::wstring path = NewTestFilePath(options.folder);
  FileHandle owner(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                               nullptr));
  if (!owner) return HRESULT_FROM_WIN32(GetLastError());

  // Declared after owner and so destroyed before it: the BlockFile is gone by the time the owning
  // handle closes and the file is deleted.
  std::unique_ptr<BlockFile> file;
  if (options.cached) {
    file.reset(new (std::nothrow) CachedFile(owner.get()));
    if (!file) return E_OUTOFMEMORY;
  } else {
    // Opens the same path a second time while owner still holds it. This works because both opens
    // share read, write and delete; the delete share is needed since owner was opened for delete
    // on close.
    const HRESULT hr = OpenDeviceFile(path, options.support, &file);
    if (FAILED(hr)) return hr;
  }

  VirtualBuffer buffer(kLargestBlock);
  if (!buffer) return E_OUTOFMEMORY;
  FillPattern(buffer.data(), buffer.size());

  HRESULT hr = WritePass(*file, buffer.data(), options.blocks, figures);
  if (FAILED(hr)) return hr;
  // The device is read once; the cache in several intervals (see the options).
  const double minRead = options.cached ? options.minCachedReadSeconds : 0;
  const int intervals = options.cached ? options.cachedReadIntervals : 1;
  hr = ReadPasses(*file, buffer.data(), options.blocks, minRead, intervals, figures);
  if (FAILED(hr)) return hr;
  const uint64_t fileBytes = uint64_t{kDiskBlockBytes} * options.blocks;
  return DetailPasses(*file, buffer.data(), fileBytes, options.sliceSeconds, figures);
}

// Both the drive and the temporary folder are reduced to volume roots and compared without regard
// to case, so "c:\" matches "C:\".
HRESULT TestFolderFor(const std::wstring& drive, std::wstring* folder) {
  if (!folder) return E_POINTER;
  folder->clear();
  std::wstring root;
  HRESULT hr = VolumeRoot(drive, &root);
  if (FAILED(hr)) return hr;
  const UINT type = GetDriveTypeW(root.c_str());
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) {
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  // The temporary folder when it is on that volume, else the volume's root.
  wchar_t temp[MAX_PATH] = {};
  const DWORD tempLength = GetTempPathW(MAX_PATH, temp);
  std::wstring tempRoot;
  // GetTempPathW answers 0 on failure and the needed size when the buffer is too small, so both
  // cases fall back to the volume's root.
  if (tempLength > 0 && tempLength < MAX_PATH && SUCCEEDED(VolumeRoot(temp, &tempRoot)) &&
      CompareStringOrdinal(root.c_str(), -1, tempRoot.c_str(), -1, TRUE) == CSTR_EQUAL) {
    *folder = temp;
    if (folder->back() != L'\\') folder->push_back(L'\\');
  } else {
    *folder = root;
  }
  return S_OK;
}

}  // namespace kv98::measure
