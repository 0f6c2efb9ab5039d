// Appending a record to the results data file.
#include "data_file_record.h"

#include "data_file_lines.h"

namespace testcommon {

namespace {
constexpr DWORD kRetryStepMs = 50;
}

korvane::UniqueFile OpenDataFile(const wchar_t* path, DWORD waitMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    korvane::UniqueFile file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    // Another writer holds the file for the few milliseconds of its record:
    // wait for it rather than lose this record.
    if (GetLastError() != ERROR_SHARING_VIOLATION) return file;
    if (GetTickCount64() - start >= waitMs) return file;
    Sleep(kRetryStepMs);
  }
}

bool AppendDataRecord(const DataRecord& record, DetailReader readDetail, void* context,
                      const wchar_t* path, DWORD waitMs) {
  korvane::UniqueFile file = OpenDataFile(path, waitMs);
  if (!file) return false;
  LARGE_INTEGER zero = {};
  if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return false;
  HANDLE f = file.get();
  if (!WriteTextLine(f, record.label)) return false;
  if (!WriteRealLine(f, record.rate)) return false;
  if (!WriteIntLine(f, record.bpp)) return false;
  if (!WriteIntLine(f, record.w)) return false;
  if (!WriteIntLine(f, record.h)) return false;
  if (!WriteTextLine(f, record.videoBoard)) return false;
  if (!WriteTextLine(f, record.accelOptions)) return false;
  // The record holds one detail value, whatever the test's detail count.
  return WriteRealLine(f, readDetail(context));
}

}  // namespace testcommon
