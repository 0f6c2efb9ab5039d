// kvDD objects of the registered KorvanDD module: created through COM, they
// share the module's state but keep their own rate; each ends released to a
// count of 0.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "korvandd.h"

namespace {

constexpr char kDataFile[] = "c:\\kv98.dat";

// The lines of the results data file, without their CR LF.
std::vector<std::string> DataFileLines() {
  std::vector<std::string> lines;
  HANDLE file = CreateFileA(kDataFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string bytes(4096, '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

class KvDDServer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }

  IkvDD* Create() {
    IkvDD* object = reinterpret_cast<IkvDD*>(0xdeadbeef);
    HRESULT hr = CoCreateInstance(CLSID_kvDD, nullptr, CLSCTX_INPROC_SERVER, IID_IkvDD,
                                  reinterpret_cast<void**>(&object));
    EXPECT_EQ(hr, S_OK);
    return SUCCEEDED(hr) ? object : nullptr;
  }
};

TEST_F(KvDDServer, TwoObjectsShareTheLastTimedPass) {
  IkvDD* a = Create();
  IkvDD* b = Create();
  ASSERT_TRUE(a && b);

  float before = -1.0f;
  ASSERT_EQ(b->get_Detail(0, &before), S_OK);
  EXPECT_EQ(before, 0.0f) << "no pass has run in this process";

  float mps = -1.0f;
  ASSERT_EQ(a->AllTests(&mps), S_OK);
  EXPECT_GT(mps, 0.0f);
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr);

  float fromA = -1.0f, fromB = -1.0f, otherIndex = -1.0f;
  ASSERT_EQ(a->get_Detail(0, &fromA), S_OK);
  ASSERT_EQ(b->get_Detail(0, &fromB), S_OK);
  ASSERT_EQ(b->get_Detail(5, &otherIndex), S_OK);
  EXPECT_GT(fromA, 0.0f);
  EXPECT_EQ(fromB, fromA) << "B reports A's timed pass";
  EXPECT_EQ(otherIndex, fromA);

  short count = 0;
  ASSERT_EQ(b->get_NDetails(&count), S_OK);
  EXPECT_EQ(count, 1);
  BSTR label = nullptr;
  ASSERT_EQ(b->get_Description(0, &label), S_OK);
  EXPECT_STREQ(label, L"Time (s)");
  SysFreeString(label);

  short version = 0;
  ASSERT_EQ(b->get_DXVersion(&version), S_OK);
  EXPECT_EQ(version, 600);

  // In the data file each object writes its own rate and the module's last
  // timed pass: B has run nothing, so its rate is 0.
  DeleteFileA(kDataFile);
  short written = 0;
  ASSERT_EQ(a->AddToDataFile(32, 1024, 768, nullptr, nullptr, &written), S_OK);
  ASSERT_EQ(b->AddToDataFile(32, 1024, 768, nullptr, nullptr, &written), S_OK);
  std::vector<std::string> lines = DataFileLines();
  DeleteFileA(kDataFile);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "Direct3D");
  EXPECT_NEAR(std::strtod(lines[1].c_str(), nullptr), mps, mps * 1e-6);
  EXPECT_EQ(lines[8], "Direct3D");
  EXPECT_EQ(lines[9], "0.");
  EXPECT_NEAR(std::strtod(lines[7].c_str(), nullptr), fromA, fromA * 1e-6);
  EXPECT_EQ(lines[15], lines[7]);

  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(b->Release(), 0u);
}

}  // namespace
