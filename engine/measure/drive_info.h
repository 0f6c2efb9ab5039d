// Facts about a drive and the file cache as the system keeps them. Sizes in
// MB are 2^20 bytes.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>

namespace kv98::measure {

// The root ("C:\") of the volume that holds `path`.
HRESULT VolumeRoot(const std::wstring& path, std::wstring* root);

// GetDriveType as text: "Fixed", "Removable", "Remote", "CD-ROM", "RAM disk",
// "No root directory" or "Unknown".
std::wstring DriveTypeText(UINT type);

// The root of the current directory's drive.
HRESULT CurrentDriveRoot(std::wstring* root);

struct DriveSpace {
  uint64_t freeMB = 0;  // free to the calling user
  uint64_t totalMB = 0;
  uint64_t clusterBytes = 0;
};
HRESULT ReadDriveSpace(const std::wstring& root, DriveSpace* space);

// File system name and its feature flags, e.g. "NTFS: case preserved, Unicode".
HRESULT VolumeFlagsText(const std::wstring& root, std::wstring* text);

struct FileCacheSizes {
  double minMB = 0;  // the file cache's working-set limits
  double maxMB = 0;
};
HRESULT ReadFileCacheLimits(FileCacheSizes* sizes);
// What the system cache holds now (GetPerformanceInfo's SystemCache).
HRESULT ReadFileCacheNowMB(double* mb);

// Bytes in the drive's recycle bin, in MB.
HRESULT RecycleBinMB(const std::wstring& root, double* mb);
// The recycle bin's size limit as a percentage of the drive: the drive's own
// MaxCapacity setting, else the global Percent setting; fails where neither
// is kept.
HRESULT RecycleBinMaxPercent(const std::wstring& root, double* percent);

// The date the drive was last checked or optimised, where the system records
// it per drive letter (a SYSTEMTIME under Explorer's LastCheck / LastOptimize
// keys); fails with ERROR_FILE_NOT_FOUND where it keeps none.
enum class DriveMaintenance { kScan, kOptimise };
HRESULT LastMaintenanceDate(const std::wstring& root, DriveMaintenance what, DATE* date);

}  // namespace kv98::measure
