// Drive and file-cache facts from the volume, performance, shell and registry
// functions of the system.
#include "drive_info.h"

#include <psapi.h>
#include <shellapi.h>
#include <oleauto.h>

#include "unique_handle.h"

namespace kv98::measure {

namespace {

// Answers separate questions about a volume and the system file cache, each through one or two
// Windows calls. VolumeRoot supplies the form the other volume functions expect, a root with a
// trailing backslash, so callers go through it or CurrentDriveRoot first. Results come back
// through pointers, with failures as HRESULTs; the recycle bin limit and the maintenance dates are
// looked up under the Explorer registry key.
constexpr wchar_t kExplorerKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

// Call it directly after the failing function, before another system call can replace the thread's
// last error.
HRESULT LastError() { return HRESULT_FROM_WIN32(GetLastError()); }

// "C:\" gives "C"; a root without a drive letter, such as a network share, gives an empty string.
std::wstring DriveLetter(const std::wstring& root) {
  return root.size() >= 2 && root[1] == L':' ? root.substr(0, 1) : std::wstring();
}

}  // namespace

// Works for any path on the volume: "C:\Users\x" normally gives "C:\", while a path below a
// mounted folder gives that mount point.
HRESULT VolumeRoot(const std::wstring& path, std::wstring* root) {
  if (!root) return E_POINTER;
  root->clear();
  if (path.empty()) return E_INVALIDARG;
  wchar_t volume[MAX_PATH] = {};
  if (!GetVolumePathNameW(path.c_str(), volume, MAX_PATH)) return LastError();
  *root = volume;
  if (root->back() != L'\\') root->push_back(L'\\');
  return S_OK;
}

std::wstring DriveTypeText(UINT type) {
  switch (type) {
    case DRIVE_NO_ROOT_DIR:
      return L"No root directory";
    case DRIVE_REMOVABLE:
      return L"Removable";
    case DRIVE_FIXED:
      return L"Fixed";
    case DRIVE_REMOTE:
      return L"Remote";
    case DRIVE_CDROM:
      return L"CD-ROM";
    case DRIVE_RAMDISK:
      return L"RAM disk";
    // DRIVE_UNKNOWN lands here together with values not listed above.
    default:
      return L"Unknown";
  }
}

HRESULT CurrentDriveRoot(std::wstring* root) {
  wchar_t current[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  // A length of MAX_PATH or more is the size the buffer would have needed. That case sets no last
  // error to report, hence E_FAIL.
  if (length == 0 || length >= MAX_PATH) return length ? E_FAIL : LastError();
  return VolumeRoot(current, root);
}

HRESULT ReadDriveSpace(const std::wstring& root, DriveSpace* space) {
  if (!space) return E_POINTER;
  *space = DriveSpace();
  ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  if (!GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, &totalFree)) return LastError();
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters)) {
    return LastError();
  }
  // The free figure is what the calling user may use, which quotas can hold below the volume's
  // total free space. The shift drops any part of a megabyte.
  space->freeMB = freeToCaller.QuadPart >> 20;
  space->totalMB = total.QuadPart >> 20;
  // Widened before multiplying; 8 sectors of 512 bytes give 4096.
  space->clusterBytes = uint64_t{sectorsPerCluster} * bytesPerSector;
  return S_OK;
}

HRESULT VolumeFlagsText(const std::wstring& root, std::wstring* text) {
  if (!text) return E_POINTER;
  text->clear();
  wchar_t fileSystem[MAX_PATH + 1] = {};
  DWORD serial = 0, maxName = 0, flags = 0;
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, &maxName, &flags, fileSystem,
                             MAX_PATH + 1)) {
    return LastError();
  }
  // The order of this table is the order of the words in the text.
  static const struct {
    DWORD flag;
    const wchar_t* name;
  } kFlags[] = {
      {FILE_CASE_SENSITIVE_SEARCH, L"case-sensitive search"},
      {FILE_CASE_PRESERVED_NAMES, L"case preserved"},
      {FILE_UNICODE_ON_DISK, L"Unicode"},
      {FILE_PERSISTENT_ACLS, L"ACLs"},
      {FILE_FILE_COMPRESSION, L"compression"},
      {FILE_VOLUME_QUOTAS, L"quotas"},
      {FILE_SUPPORTS_SPARSE_FILES, L"sparse files"},
      {FILE_SUPPORTS_ENCRYPTION, L"encryption"},
      {FILE_VOLUME_IS_COMPRESSED, L"compressed volume"},
      {FILE_READ_ONLY_VOLUME, L"read-only"},
  };
  *text = fileSystem;
  // The first flag found follows a colon and later ones a comma, as in "NTFS: ACLs, compression".
  // With none of the listed flags set, the text is the file system's name alone.
  const wchar_t* separator = L": ";
  for (const auto& f : kFlags) {
    if (flags & f.flag) {
      *text += separator;
      *text += f.name;
      separator = L", ";
    }
  }
  return S_OK;
}

HRESULT ReadFileCacheLimits(FileCacheSizes* sizes) {
  if (!sizes) return E_POINTER;
  *sizes = FileCacheSizes();
  SIZE_T minimum = 0, maximum = 0;
  DWORD flags = 0;
  if (!GetSystemFileCacheSize(&minimum, &maximum, &flags)) return LastError();
  sizes->minMB = static_cast<double>(minimum) / (1 << 20);
  sizes->maxMB = static_cast<double>(maximum) / (1 << 20);
  return S_OK;
}

// SystemCache is a number of pages, so it is multiplied by the page size: 262144 pages of 4096
// bytes are 1024 MB. Both are converted to double first, so the product cannot overflow SIZE_T.
HRESULT ReadFileCacheNowMB(double* mb) {
  if (!mb) return E_POINTER;
  *mb = 0;
  PERFORMANCE_INFORMATION info{};
  info.cb = sizeof(info);
  if (!GetPerformanceInfo(&info, sizeof(info))) return LastError();
  *mb = static_cast<double>(info.SystemCache) * static_cast<double>(info.PageSize) / (1 << 20);
  return S_OK;
}

HRESULT RecycleBinMB(const std::wstring& root, double* mb) {
  if (!mb) return E_POINTER;
  *mb = 0;
  // shell32 is loaded for this one call only, so the engine does not pull the
  // shell into every process that creates it.
  const korvane::UniqueModule shell(
      LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!shell) return LastError();
  using QueryFn = HRESULT(WINAPI*)(LPCWSTR, LPSHQUERYRBINFO);
  const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(shell.get(), "SHQueryRecycleBinW")));
  SHQUERYRBINFO info{};
  // The structure's size has to be set before the call, as shell32 uses it to tell which layout it
  // was given.
  info.cbSize = sizeof(info);
  const HRESULT hr = query ? query(root.c_str(), &info) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  if (FAILED(hr)) return hr;
  *mb = static_cast<double>(info.i64Size) / (1 << 20);
  return S_OK;
}

// Tries the current user's setting for this volume first and falls back to the machine-wide
// percentage if any step of that fails. A capacity of 5120 MB on a volume of 102400 MB gives 5
// percent.
HRESULT RecycleBinMaxPercent(const std::wstring& root, double* percent) {
  if (!percent) return E_POINTER;
  *percent = 0;
  // Per volume: BitBucket\Volume\{guid} MaxCapacity in MB.
  wchar_t volumeName[MAX_PATH] = {};
  if (GetVolumeNameForVolumeMountPointW(root.c_str(), volumeName, MAX_PATH)) {
    std::wstring name = volumeName;
    const size_t open = name.find(L'{'), close = name.find(L'}');
    DriveSpace space;
    // The total is checked because it is the divisor below.
    if (open != std::wstring::npos && close != std::wstring::npos &&
        SUCCEEDED(ReadDriveSpace(root, &space)) && space.totalMB > 0) {
      const std::wstring key = std::wstring(kExplorerKey) + L"\\BitBucket\\Volume\\" +
                               name.substr(open, close - open + 1);
      DWORD capacity = 0, size = sizeof(capacity);
      if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"MaxCapacity", RRF_RT_REG_DWORD, nullptr,
                       &capacity, &size) == ERROR_SUCCESS) {
        *percent = 100.0 * capacity / static_cast<double>(space.totalMB);
        return S_OK;
      }
    }
  }
  const std::wstring key = std::wstring(kExplorerKey) + L"\\BitBucket";
  DWORD value = 0, size = sizeof(value);
  const LSTATUS rc = RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"Percent", RRF_RT_REG_DWORD,
                                  nullptr, &value, &size);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  *percent = value;
  return S_OK;
}

// The key is chosen by the kind of maintenance and the value inside it is named by the drive
// letter, so a root without a letter is answered as not found. The date is written only once
// everything has succeeded.
HRESULT LastMaintenanceDate(const std::wstring& root, DriveMaintenance what, DATE* date) {
  if (!date) return E_POINTER;
  const std::wstring letter = DriveLetter(root);
  if (letter.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  const std::wstring key = std::wstring(kExplorerKey) +
                           (what == DriveMaintenance::kScan ? L"\\LastCheck" : L"\\LastOptimize");
  SYSTEMTIME when{};
  DWORD size = sizeof(when);
  const LSTATUS rc = RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), letter.c_str(),
                                  RRF_RT_REG_BINARY, nullptr, &when, &size);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  // Shorter binary data would be accepted by the registry call and leave part of the SYSTEMTIME
  // zero.
  if (size != sizeof(when)) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  DATE value = 0;
  if (!SystemTimeToVariantTime(&when, &value)) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  *date = value;
  return S_OK;
}

}  // namespace kv98::measure
