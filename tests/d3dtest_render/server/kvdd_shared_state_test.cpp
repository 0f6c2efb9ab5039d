// kvDD objects of the registered KorvanDD module: created through COM, they
// share the module's state; each ends released to a count of 0.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include "korvandd.h"

namespace {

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

  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(b->Release(), 0u);
}

}  // namespace
