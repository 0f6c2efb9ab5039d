// One record of the shared results data file c:\kv98.dat: the test's label,
// its rate, the display settings and board texts the caller passes, and the
// test's first detail value. Records are appended, never read back.
#pragma once

#include <windows.h>

#include "unique_handle.h"

namespace testcommon {

inline constexpr wchar_t kDataFilePath[] = L"c:\\kv98.dat";
// How long an open waits while another process holds the file.
inline constexpr DWORD kDataFileWaitMs = 2000;

// Opens path for writing with no sharing, creating it when missing and
// keeping its content. While another opener holds it (sharing violation) the
// open is tried again until waitMs have passed; any other failure ends at once.
korvane::UniqueFile OpenDataFile(const wchar_t* path, DWORD waitMs);

struct DataRecord {
  const wchar_t* label;         // line 1
  float rate;                   // line 2
  short bpp;                    // line 3
  short w;                      // line 4
  short h;                      // line 5
  const wchar_t* videoBoard;    // line 6; null gives an empty line
  const wchar_t* accelOptions;  // line 7; null gives an empty line
};

// Reads the detail value of line 8, before the record is written.
using DetailReader = float (*)(void* context);

// Appends the eight lines at the end of the file in one write; answers
// whether they were written. A record is whole or absent: nothing is appended
// when the file cannot be opened (held beyond the wait, unwritable, a folder),
// and a write that fails part-way (a full disk) is cut off again, so the file
// is as it was and the next record starts on a line of its own.
bool AppendDataRecord(const DataRecord& record, DetailReader readDetail, void* context,
                      const wchar_t* path = kDataFilePath, DWORD waitMs = kDataFileWaitMs);

// The same with line 8 = Detail(0) of the test object, asked through its own
// interface (0 when it fails).
template <class TestInterface>
bool AppendDataRecord(const DataRecord& record, TestInterface* test) {
  return AppendDataRecord(
      record,
      [](void* context) {
        float value = 0.0f;
        if (FAILED(static_cast<TestInterface*>(context)->get_Detail(0, &value))) value = 0.0f;
        return value;
      },
      test);
}

}  // namespace testcommon
