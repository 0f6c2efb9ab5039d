// kvDD's AddToDataFile on the real c:\kv98.dat: the eight-line record, its
// appending, the text cut, and the wait for another holder of the file.
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data_file_record.h"
#include "korvandd_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;
using testcommon::kDataFilePath;

// A BSTR owned for the test's scope.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

class DataFileRecord : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
  void SetUp() override {
    DeleteFileW(kDataFilePath);
    ASSERT_EQ(GetFileAttributesW(kDataFilePath), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(CoCreateInstance(CLSID_kvDD, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dd_)),
              S_OK);
    // No AllTests runs in this program, so the module's last timed pass is 0.
    float seconds = -1.0f;
    ASSERT_EQ(dd_->get_Detail(0, &seconds), S_OK);
    ASSERT_EQ(seconds, 0.0f);
  }
  void TearDown() override {
    dd_.Reset();
    DeleteFileW(kDataFilePath);
  }
  // One AddToDataFile that must answer S_OK and 1.
  void Add(short bpp, short w, short h, BSTR board, BSTR accel) {
    short result = 0;
    EXPECT_EQ(dd_->AddToDataFile(bpp, w, h, board, accel, &result), S_OK);
    EXPECT_EQ(result, 1);
  }
  ComPtr<IkvDD> dd_;
};

TEST_F(DataFileRecord, FreshObjectWritesOneEightLineRecord) {
  Bstr board(L"Wine D3D board"), accel(L"Hardware acceleration");
  Add(32, 1024, 768, board.get(), accel.get());
  EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath),
            "Direct3D\r\n0.\r\n32\r\n1024\r\n768\r\nWine D3D board\r\nHardware acceleration\r\n"
            "0.\r\n");
}

TEST_F(DataFileRecord, SecondRecordFollowsTheFirst) {
  Bstr board(L"board"), empty(L"");
  Add(16, 640, 480, board.get(), board.get());
  Add(-8, -1, 0, empty.get(), nullptr);
  EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath),
            "Direct3D\r\n0.\r\n16\r\n640\r\n480\r\nboard\r\nboard\r\n0.\r\n"
            "Direct3D\r\n0.\r\n-8\r\n-1\r\n0\r\n\r\n\r\n0.\r\n");
}

TEST_F(DataFileRecord, LongTextsAreCutTo77Characters) {
  Bstr board(std::wstring(100, L'v')), accel(std::wstring(78, L'a'));
  Add(8, 800, 600, board.get(), accel.get());
  EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath), "Direct3D\r\n0.\r\n8\r\n800\r\n600\r\n" +
                                                      std::string(77, 'v') + "\r\n" +
                                                      std::string(77, 'a') + "\r\n0.\r\n");
}

// Holds c:\kv98.dat with no sharing, as another writer does, and lets it go
// after holdMs from another thread.
class FileHolder {
 public:
  explicit FileHolder(DWORD holdMs)
      : file_(CreateFileW(kDataFilePath, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr)),
        releaser_([this, holdMs] {
          Sleep(holdMs);
          file_.reset();
        }) {}
  ~FileHolder() { releaser_.join(); }
  bool holding() const { return file_.valid(); }

 private:
  testcommon::UniqueFile file_;
  std::thread releaser_;
};

TEST_F(DataFileRecord, RecordWaitsForAShortHolder) {
  Bstr board(L"b"), accel(L"a");
  auto start = std::chrono::steady_clock::now();
  {
    FileHolder holder(500);
    ASSERT_TRUE(holder.holding());
    Add(32, 640, 480, board.get(), accel.get());
  }
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath),
            "Direct3D\r\n0.\r\n32\r\n640\r\n480\r\nb\r\na\r\n0.\r\n");
}

TEST_F(DataFileRecord, HolderBeyondTheWaitLosesTheRecordQuietly) {
  Bstr board(L"b"), accel(L"a");
  {
    FileHolder holder(testcommon::kDataFileWaitMs + 1500);
    ASSERT_TRUE(holder.holding());
    auto start = std::chrono::steady_clock::now();
    Add(32, 640, 480, board.get(), accel.get());
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(testcommon::kDataFileWaitMs - 100));
    EXPECT_LT(waited, std::chrono::milliseconds(testcommon::kDataFileWaitMs + 1400));
  }
  // The holder made the file and wrote nothing; neither did the record.
  EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath), "");
  EXPECT_NE(GetFileAttributesW(kDataFilePath), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
