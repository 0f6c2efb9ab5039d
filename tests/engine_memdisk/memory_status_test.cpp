// Memory figures from the system, the paging-file setting's parsing, and the
// memory detail lines with their true values for saturated slots.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "measure/memory_details.h"
#include "measure/memory_status.h"

namespace m = kv98::measure;

// Checks the measurement helpers directly, without COM. Memory figures are compared with a
// separate GlobalMemoryStatusEx call, the paging-file parser is fed hand-built registry data and
// then the machine's own setting, and the detail lines are built from made-up figures. The three
// tests share no state and can run in any order.
TEST(MemoryStatus, AgreesWithTheSystem) {
  MEMORYSTATUSEX ms{};
  // GlobalMemoryStatusEx fails unless the structure's size is filled in first.
  ms.dwLength = sizeof(ms);
  ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
  m::MemoryStatus s;
  ASSERT_EQ(m::ReadMemoryStatus(&s), S_OK);
  // Installed memory and the page file total are compared exactly; the free figures change between
  // the two calls, so they are only checked against their bounds.
  EXPECT_EQ(s.installedMB, ms.ullTotalPhys >> 20);
  EXPECT_GT(s.installedMB, 0u);
  EXPECT_LE(s.freeMB, s.installedMB);
  EXPECT_LE(s.usedPercent, 100u);
  EXPECT_EQ(s.pageFileTotalMB, ms.ullTotalPageFile >> 20);
  EXPECT_LE(s.pageFileFreeMB, s.pageFileTotalMB);
}

TEST(MemoryStatus, FirstPagingFileDropsTheSizes) {
  const struct {
    const char* name;
    // The length is passed explicitly because a plain literal would stop at the first NUL. In the
    // first case 40 is 25 characters, a NUL, 12 characters and two closing NULs, the last being
    // the literal's own terminator.
    std::wstring value;  // REG_MULTI_SZ contents, embedded NULs included
    const wchar_t* expected;
  } cases[] = {
      {"path and sizes", std::wstring(L"C:\\pagefile.sys 1024 2048\0D:\\p.sys 0 0\0", 40),
       L"C:\\pagefile.sys"},
      {"system managed", std::wstring(L"?:\\pagefile.sys\0", 16), L"?:\\pagefile.sys"},
      {"spaces in the path", std::wstring(L"D:\\swap files\\page.sys 0 0\0", 27),
       L"D:\\swap files\\page.sys"},
      {"empty setting", std::wstring(L"\0", 1), L"unknown"},
      {"no terminator", std::wstring(L"E:\\pf.sys 16"), L"E:\\pf.sys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m::FirstPagingFile(c.value.data(), c.value.size()), c.expected);
  }
  // The registry's own list, read here, gives the name the engine answers.
  const wchar_t* key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
  wchar_t list[4096] = {};
  // One character is held back, so the zero-filled array stays terminated whatever is read.
  DWORD bytes = sizeof(list) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"PagingFiles", RRF_RT_REG_MULTI_SZ, nullptr, list,
                   &bytes) == ERROR_SUCCESS) {
    // RegGetValueW has replaced bytes with the size it stored; dividing turns that into the
    // character count the parser takes.
    EXPECT_EQ(m::PagingFileName(), m::FirstPagingFile(list, bytes / sizeof(wchar_t)));
  } else {
    EXPECT_EQ(m::PagingFileName(), L"unknown");
  }
}

TEST(MemoryDetails, TrueValuesFollowTheCurveOnlyWhenSaturated) {
  m::MemoryFigures figures;
  for (int i = 0; i < m::kCurvePoints; ++i) {
    // Each point doubles the block and adds 1 to the rate, so a line out of place would show a
    // wrong value.
    figures.curve.push_back({m::kCurveFirstBlock << i, 1000.0 + i});
  }
  const struct {
    const char* name;
    m::MemoryStatus status;
    // The lines expected after the curve, in this order; empty when each figure fits a short.
    std::vector<std::pair<std::wstring, float>> extra;
  } cases[] = {
      {"all fit", {32767, 100, 5, 32767, 0}, {}},
      {"installed too large", {32768, 100, 5, 1000, 900}, {{L"Installed memory MB", 32768.f}}},
      {"four too large",
       {131072, 65536, 50, 200000, 150000},
       {{L"Installed memory MB", 131072.f},
        {L"Free memory MB", 65536.f},
        {L"Page file total MB", 200000.f},
        {L"Page file free MB", 150000.f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = m::MemoryDetailLines(figures, c.status);
    // 32767 still fits and adds no line, while 32768 is the first value that does.
    ASSERT_EQ(lines.size(), m::kCurvePoints + c.extra.size());
    EXPECT_EQ(lines[0].description, L"Read 2 KB block MB/s");
    EXPECT_EQ(lines[0].value, 1000.f);
    // The block at index i is 2 KB << i, so index 9 is 1 MB and index 17 is 256 MB.
    EXPECT_EQ(lines[9].description, L"Read 1 MB block MB/s");
    EXPECT_EQ(lines[17].description, L"Read 256 MB block MB/s");
    for (size_t i = 0; i < c.extra.size(); ++i) {
      EXPECT_EQ(lines[m::kCurvePoints + i].description, c.extra[i].first);
      EXPECT_EQ(lines[m::kCurvePoints + i].value, c.extra[i].second);
    }
  }
}
