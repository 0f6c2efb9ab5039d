// Two kvGL objects of one loaded module: they share the last timed run but
// keep their own rate, and each writes its own record to c:\kv98.dat.
#include <wrl/client.h>

#include <cstdlib>
#include <string>

#include "data_file_lines.h"
#include "data_file_record.h"
#include "korvangl_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;
using testcommon::kDataFilePath;

class SharedState : public gltest::ComTestSuite {
 protected:
  void SetUp() override { DeleteFileW(kDataFilePath); }
  void TearDown() override { DeleteFileW(kDataFilePath); }
  static ComPtr<IkvGL> Make() {
    ComPtr<IkvGL> object;
    EXPECT_EQ(CoCreateInstance(CLSID_kvGL, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
              S_OK);
    return object;
  }
  static void Add(IkvGL* gl, BSTR board, BSTR accel) {
    short written = 0;
    EXPECT_EQ(gl->AddToDataFile(32, 1024, 768, board, accel, &written), S_OK);
    EXPECT_EQ(written, 1);
  }
};

TEST_F(SharedState, ObjectsShareTheTimedRunAndKeepTheirOwnRate) {
  ComPtr<IkvGL> a = Make(), b = Make();
  ASSERT_TRUE(a && b);

  // Before any AllTests in this process: a rate of 0 and a duration of 0.
  BSTR board = SysAllocString(L"llvmpipe");
  Add(a.Get(), board, nullptr);
  EXPECT_EQ(gltest::ReadFileBytes(kDataFilePath),
            "OpenGL\r\n0.\r\n32\r\n1024\r\n768\r\nllvmpipe\r\n\r\n0.\r\n");
  DeleteFileW(kDataFilePath);

  float mps = -1.0f;
  ASSERT_EQ(a->AllTests(&mps), S_OK);
  EXPECT_GT(mps, 0.0f);
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr) << "the test window is closed again";
  float fromA = -1.0f, fromB = -1.0f;
  ASSERT_EQ(a->get_Detail(0, &fromA), S_OK);
  ASSERT_EQ(b->get_Detail(3, &fromB), S_OK);
  EXPECT_GT(fromA, 0.0f);
  EXPECT_EQ(fromB, fromA) << "B reports A's timed run";

  Add(a.Get(), board, board);
  Add(b.Get(), board, board);
  SysFreeString(board);
  const std::string bytes = gltest::ReadFileBytes(kDataFilePath);
  char seconds[80];
  testcommon::FormatRealText(fromA, seconds);  // how line 8 writes a single
  char rate[80];
  testcommon::FormatRealText(mps, rate);
  const std::string tail =
      std::string("\r\n32\r\n1024\r\n768\r\nllvmpipe\r\nllvmpipe\r\n") + seconds + "\r\n";
  EXPECT_EQ(bytes, "OpenGL\r\n" + std::string(rate) + tail + "OpenGL\r\n0." + tail)
      << "B's rate stays 0";
}

TEST_F(SharedState, ARecordThatCannotBeWrittenIsAnsweredWithZero) {
  ComPtr<IkvGL> gl = Make();
  ASSERT_TRUE(gl);
  // A folder in the data file's place: the record is lost, and says so.
  ASSERT_TRUE(CreateDirectoryW(kDataFilePath, nullptr));
  short written = -1;
  EXPECT_EQ(gl->AddToDataFile(32, 1024, 768, nullptr, nullptr, &written), S_OK);
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(RemoveDirectoryW(kDataFilePath));
}

}  // namespace
