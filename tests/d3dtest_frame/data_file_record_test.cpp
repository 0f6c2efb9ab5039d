// kvDD's AddToDataFile on the real c:\kv98.dat: the eight-line record, its
// appending, the text cut, the wait for another process holding the file, and
// the records that could not be written.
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

// Another process holding c:\kv98.dat with no sharing until Release(); the
// data file's wait is across processes, so a thread of this program would
// not show it.
class HolderProcess {
 public:
  HolderProcess() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = self;
    exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"data_file_holder.exe";
    const std::wstring name = L"kv98_holder_" + std::to_wstring(GetCurrentProcessId());
    korvane::UniqueKernelHandle held(CreateEventW(nullptr, TRUE, FALSE, (name + L"_held").c_str()));
    release_.reset(CreateEventW(nullptr, TRUE, FALSE, (name + L"_release").c_str()));
    if (!held || !release_) return;
    std::wstring command =
        L"\"" + exe + L"\" " + kDataFilePath + L" " + name + L"_held " + name + L"_release";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
      return;
    }
    CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    HANDLE waits[] = {held.get(), process_.get()};
    holding_ = WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0;
  }
  ~HolderProcess() { Finish(); }
  bool holding() const { return holding_; }
  void Release() {
    if (release_) SetEvent(release_.get());
  }
  // Lets go of the file, waits for the holder to end; answers its exit code.
  DWORD Finish() {
    Release();
    DWORD code = 1;
    if (process_) {
      WaitForSingleObject(process_.get(), 60000);
      GetExitCodeProcess(process_.get(), &code);
      process_.reset();
    }
    return code;
  }

 private:
  korvane::UniqueKernelHandle process_;
  korvane::UniqueKernelHandle release_;
  bool holding_ = false;
};

TEST_F(DataFileRecord, AnotherProcessHoldingTheFileIsWaitedForUpToTheLimit) {
  const std::string record = "Direct3D\r\n0.\r\n32\r\n640\r\n480\r\nb\r\na\r\n0.\r\n";
  using std::chrono::milliseconds;
  const milliseconds wait(testcommon::kDataFileWaitMs);
  // Let go well inside the wait: the record is written once the file is free,
  // not before. Never let go during the call: the record is lost, and says so,
  // once the whole wait has passed. The upper bounds are generous: they only
  // show that the call comes back.
  struct {
    const char* name;
    bool releaseDuringCall;
    bool written;
    milliseconds minTook, maxTook;
  } cases[] = {
      {"let go after 300 ms", true, true, milliseconds(300), wait + milliseconds(10000)},
      {"held throughout", false, false, wait - milliseconds(20), wait + milliseconds(10000)},
  };
  Bstr board(L"b"), accel(L"a");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(kDataFilePath);
    HolderProcess holder;
    ASSERT_TRUE(holder.holding());
    short result = -1;
    const auto start = std::chrono::steady_clock::now();
    std::thread releaser;
    if (c.releaseDuringCall) {
      releaser = std::thread([&] {
        std::this_thread::sleep_until(start + c.minTook);
        holder.Release();
      });
    }
    EXPECT_EQ(dd_->AddToDataFile(32, 640, 480, board.get(), accel.get(), &result), S_OK);
    const auto took = std::chrono::steady_clock::now() - start;
    if (releaser.joinable()) releaser.join();
    EXPECT_EQ(result, c.written ? 1 : 0);
    EXPECT_GE(took, c.minTook);
    EXPECT_LE(took, c.maxTook);
    EXPECT_EQ(holder.Finish(), 0u);
    // The holder made the file and wrote nothing.
    EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath), c.written ? record : "");
  }
}

bool OpensForWriting(const wchar_t* path) {
  return korvane::UniqueFile(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr))
      .valid();
}

// Starts a program of the Unix side of Wine (start /unix). It is not waited
// for: start cannot wait for a Unix process, so callers watch its effect.
bool StartUnixCommand(const std::wstring& arguments) {
  std::wstring command = L"start.exe /unix " + arguments;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return false;
  }
  WaitForSingleObject(pi.hProcess, 20000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// Polls until done() holds, for up to 20 s.
template <class Done>
bool Eventually(Done done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

// Makes c:\kv98.dat unwritable for this user: read-only, and where that is not
// enough (root under Wine writes read-only files) immutable on the Unix side.
class UnwritableDataFile {
 public:
  UnwritableDataFile() {
    readOnly_ = SetFileAttributesW(kDataFilePath, FILE_ATTRIBUTE_READONLY) != FALSE;
    if (readOnly_ && OpensForWriting(kDataFilePath)) {
      wchar_t prefix[MAX_PATH] = {};
      if (GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH)) {
        unixPath_ = std::wstring(prefix) + L"/drive_c/kv98.dat";
        immutable_ = StartUnixCommand(L"/usr/bin/chattr +i " + unixPath_) &&
                     Eventually([] { return !OpensForWriting(kDataFilePath); });
      }
    }
  }
  ~UnwritableDataFile() {
    // The attribute can be changed again once the file is no longer immutable.
    if (immutable_) StartUnixCommand(L"/usr/bin/chattr -i " + unixPath_);
    if (readOnly_) {
      Eventually([] { return SetFileAttributesW(kDataFilePath, FILE_ATTRIBUTE_NORMAL) != FALSE; });
    }
  }
  UnwritableDataFile(const UnwritableDataFile&) = delete;
  UnwritableDataFile& operator=(const UnwritableDataFile&) = delete;
  bool unwritable() const { return readOnly_ && !OpensForWriting(kDataFilePath); }

 private:
  bool readOnly_ = false;
  bool immutable_ = false;
  std::wstring unixPath_;
};

TEST_F(DataFileRecord, AFileThatCannotBeWrittenLosesTheRecordAndSaysSo) {
  Bstr board(L"b"), accel(L"a");
  short result = -1;

  // A folder in the file's place.
  ASSERT_TRUE(CreateDirectoryW(kDataFilePath, nullptr));
  EXPECT_EQ(dd_->AddToDataFile(32, 640, 480, board.get(), accel.get(), &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(RemoveDirectoryW(kDataFilePath));

  // An unwritable file: its content stays as it was.
  {
    korvane::UniqueFile file(CreateFileW(kDataFilePath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), "old\r\n", 5, &written, nullptr));
  }
  {
    UnwritableDataFile unwritable;
    // Root under Wine writes read-only files; without the right to make the file
    // immutable (a container may lack it) the case cannot be made here.
    if (!unwritable.unwritable()) GTEST_SKIP() << "c:\\kv98.dat could not be made unwritable";
    result = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dd_->AddToDataFile(32, 640, 480, board.get(), accel.get(), &result), S_OK);
    // Refused at once: only a file held by another writer is waited for (a
    // wait would take the whole of it).
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(testcommon::kDataFileWaitMs));
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(kvtest::ReadFileBytes(kDataFilePath), "old\r\n");
}

}  // namespace
