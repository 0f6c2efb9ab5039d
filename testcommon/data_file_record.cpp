// Appending a record to the results data file.
#include "data_file_record.h"

#include <string>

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
  LARGE_INTEGER zero = {}, end = {};
  if (!SetFilePointerEx(file.get(), zero, &end, FILE_END)) return false;
  // The record holds one detail value, whatever the test's detail count.
  const std::string bytes = TextLine(record.label) + RealLine(record.rate) + IntLine(record.bpp) +
                            IntLine(record.w) + IntLine(record.h) + TextLine(record.videoBoard) +
                            TextLine(record.accelOptions) + RealLine(readDetail(context));
  if (WriteBytes(file.get(), bytes)) return true;
  // A write that stopped part-way (a full disk) would leave a torn record that
  // the next one is glued to: the file goes back to where it ended.
  if (SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN)) SetEndOfFile(file.get());
  return false;
}

}  // namespace testcommon
