// A record that does not fit on a full disk: the data file keeps its bytes
// as they were, and a record written once there is room again is whole and
// starts on a line of its own. The disk is a 64 KB tmpfs mounted by the test's
// fixture (KORVANE_FULL_DISK names it); the file is made to end just before
// the end of its memory page, so the record's first bytes still fit and the
// rest does not.
#include <gtest/gtest.h>

#include <string>

#include "data_file_record.h"
#include "korvandd_under_test.h"

namespace {

constexpr size_t kPageBytes = 4096;
constexpr size_t kRoomLeft = 20;  // in the file's last page: less than a record

std::wstring FullDiskFolder() {
  wchar_t dir[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KORVANE_FULL_DISK", dir, MAX_PATH)) return std::wstring();
  ULARGE_INTEGER total = {};
  // Only the small file system of the fixture, never a real disk.
  if (!GetDiskFreeSpaceExW(dir, nullptr, &total, nullptr) || total.QuadPart > (1u << 20)) {
    return std::wstring();
  }
  return dir;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Fills the file system with a file of whole pages until no page is left.
bool FillDisk(const std::wstring& path) {
  korvane::UniqueFile filler(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!filler) return false;
  const std::string page(kPageBytes, 'f');
  for (int i = 0; i < 1000; ++i) {
    if (!WriteAll(filler.get(), page)) return true;
  }
  return false;
}

float HalfSecond(void*) { return 0.5f; }

// The file's bytes against what they should be, showing only the end of the
// file (the padding page is long).
::testing::AssertionResult FileHolds(const std::wstring& path, const std::string& expected) {
  const std::string bytes = kvtest::ReadFileBytes(path.c_str());
  if (bytes == expected) return ::testing::AssertionSuccess();
  const auto tail = [](const std::string& s) {
    return s.substr(s.size() > 80 ? s.size() - 80 : 0);
  };
  return ::testing::AssertionFailure()
         << bytes.size() << " bytes ending \"" << tail(bytes) << "\", not " << expected.size()
         << " ending \"" << tail(expected) << "\"";
}

TEST(DataFileFullDisk, ARecordThatDoesNotFitLeavesTheFileAsItWas) {
  const std::wstring dir = FullDiskFolder();
  if (dir.empty()) GTEST_SKIP() << "no small file system mounted for this case";
  const std::wstring path = dir + L"\\kv98.dat", filler = dir + L"\\filler.bin";
  DeleteFileW(filler.c_str());
  DeleteFileW(path.c_str());

  // An earlier record, then a line that ends the file kRoomLeft bytes before
  // the end of its page.
  const testcommon::DataRecord record{L"Direct3D", 123.5f, 32, 1024, 768, L"board", L"accel"};
  ASSERT_TRUE(testcommon::AppendDataRecord(record, HalfSecond, nullptr, path.c_str(), 0));
  std::string before = kvtest::ReadFileBytes(path.c_str());
  const std::string wholeRecord = before;
  ASSERT_EQ(wholeRecord, "Direct3D\r\n123.5\r\n32\r\n1024\r\n768\r\nboard\r\naccel\r\n0.5\r\n");
  {
    korvane::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.valid());
    SetFilePointer(file.get(), 0, nullptr, FILE_END);
    const std::string padding =
        std::string(kPageBytes - kRoomLeft - before.size() - 2, 'p') + "\r\n";
    ASSERT_TRUE(WriteAll(file.get(), padding));
    before += padding;
  }
  ASSERT_EQ(before.size(), kPageBytes - kRoomLeft);
  ASSERT_TRUE(FillDisk(filler)) << "the file system did not fill up";

  EXPECT_FALSE(testcommon::AppendDataRecord(record, HalfSecond, nullptr, path.c_str(), 0));
  EXPECT_TRUE(FileHolds(path, before)) << "a torn record was left";

  // Room again: the next record follows the last whole one, in its frame.
  ASSERT_TRUE(DeleteFileW(filler.c_str()));
  EXPECT_TRUE(testcommon::AppendDataRecord(record, HalfSecond, nullptr, path.c_str(), 0));
  EXPECT_TRUE(FileHolds(path, before + wholeRecord));
  DeleteFileW(path.c_str());
}

}  // namespace
