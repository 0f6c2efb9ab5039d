// MemoryTest through COM as the memory collector calls it: AccessTest first,
// then the speeds, the memory figures and the details.
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "com_session.h"
#include "kv98_engine.h"

using Microsoft::WRL::ComPtr;

namespace {

// Runs the MemoryTest object through COM, with a fresh object for each test that must have no
// references left at the end. AccessTest does the measuring, and the speed and detail getters then
// report its results, so they read zero until it has run. The memory and page file figures need no
// such run and are compared with the system's own, clamped to what a short can hold.
class MemoryTestClass : public memdisk_test::ComSession {
 protected:
  void SetUp() override {
    ComSession::SetUp();
    ASSERT_EQ(
        CoCreateInstance(CLSID_MemoryTest, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&memory_)),
        S_OK);
  }
  void TearDown() override {
    if (memory_) {
      EXPECT_EQ(memory_.Reset(), 0u);
    }
    ComSession::TearDown();
  }

  std::wstring Description(short i) {
    BSTR text = nullptr;
    EXPECT_EQ(memory_->get_Description(i, &text), S_OK);
    std::wstring s = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return s;
  }

  ComPtr<IMemoryTest> memory_;
};

// Works out the expected slot value. The clamp comes before the cast: 16 GB gives 16384, but 64 GB
// is 65536 MB, which would turn into 0 if cast directly, and gives 32767 instead.
short Saturated(DWORDLONG bytes) {
  const DWORDLONG mb = bytes >> 20;
  return static_cast<short>(mb > 32767 ? 32767 : mb);
}

}  // namespace

TEST_F(MemoryTestClass, AccessTestThenSpeedsAndDetails) {
  float access = -1;
  ASSERT_EQ(memory_->AccessTest(&access), S_OK);
  float read = -1, write = -1, copy = -1;
  ASSERT_EQ(memory_->get_ReadSpeed(&read), S_OK);
  ASSERT_EQ(memory_->get_WriteSpeed(&write), S_OK);
  ASSERT_EQ(memory_->get_CopySpeed(&copy), S_OK);
  EXPECT_GT(read, 500.f);
  EXPECT_GT(write, 500.f);
  EXPECT_GT(copy, 500.f);
  // AccessTest returns the mean of the three speeds: 9000, 6000 and 6000 give 7000, with 70
  // allowed either way.
  EXPECT_NEAR(access, (read + write + copy) / 3, 0.01f * access);

  short n = -1;
  ASSERT_EQ(memory_->get_NDetails(&n), S_OK);
  // The curve fills indexes 0 to 17; a machine with figures too large for a short may have more
  // lines after it, so the count is a minimum.
  ASSERT_GE(n, 18);
  EXPECT_EQ(Description(0), L"Read 2 KB block MB/s");
  EXPECT_EQ(Description(17), L"Read 256 MB block MB/s");
  for (short i = 0; i < 18; ++i) {
    float value = -1;
    ASSERT_EQ(memory_->get_Detail(i, &value), S_OK);
    EXPECT_GT(value, 0.f) << i;
  }
  float value = 0xdead;
  BSTR text = nullptr;
  // Valid indexes run from 0 to n - 1, so n itself is the first one refused, and negative ones are
  // refused too.
  EXPECT_EQ(memory_->get_Detail(n, &value), E_INVALIDARG);
  EXPECT_EQ(memory_->get_Description(-1, &text), E_INVALIDARG);
  EXPECT_EQ(text, nullptr);
}

TEST_F(MemoryTestClass, SpeedsAreZeroBeforeAnyTest) {
  float read = -1;
  short n = -1;
  ASSERT_EQ(memory_->get_ReadSpeed(&read), S_OK);
  ASSERT_EQ(memory_->get_NDetails(&n), S_OK);
  EXPECT_EQ(read, 0.f);
  EXPECT_EQ(n, 0);
}

TEST_F(MemoryTestClass, MemoryFiguresAreTheSystemsSaturated) {
  MEMORYSTATUSEX ms{};
  ms.dwLength = sizeof(ms);
  ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
  short installed = -1, freeMB = -1, used = -1, pageTotal = -1, pageFree = -1;
  ASSERT_EQ(memory_->get_InstalledMB(&installed), S_OK);
  ASSERT_EQ(memory_->get_FreeMB(&freeMB), S_OK);
  ASSERT_EQ(memory_->get_UsedPercent(&used), S_OK);
  ASSERT_EQ(memory_->get_PageFileTotalMB(&pageTotal), S_OK);
  ASSERT_EQ(memory_->get_PageFileFreeMB(&pageFree), S_OK);
  EXPECT_EQ(installed, Saturated(ms.ullTotalPhys));
  EXPECT_EQ(pageTotal, Saturated(ms.ullTotalPageFile));
  EXPECT_GT(freeMB, 0);
  // This holds for saturated values as well, since clamping both figures at the same limit keeps
  // their order.
  EXPECT_LE(freeMB, installed);
  EXPECT_GE(used, 0);
  EXPECT_LE(used, 100);
  EXPECT_LE(pageFree, pageTotal);

  BSTR name = nullptr;
  ASSERT_EQ(memory_->get_PageFileDriverName(&name), S_OK);
  ASSERT_NE(name, nullptr);
  EXPECT_GT(SysStringLen(name), 0u);
  SysFreeString(name);
}
