// The detail list: indices outside the list fail without touching the caller's
// out-parameter contents beyond what the contract says.
#include <gtest/gtest.h>

#include "detail_list.h"

// Fills a list with two lines and reads them back by index, then tries indices on both sides of
// the valid range and null out-pointers.
TEST(DetailList, ServesLinesAndRejectsBadIndices) {
  kv98::DetailList list;
  short n = -1;
  ASSERT_EQ(list.Count(&n), S_OK);
  EXPECT_EQ(n, 0);
  list.Add(L"First", 1.5f);
  list.Add(L"Second", 2.5f);
  ASSERT_EQ(list.Count(&n), S_OK);
  EXPECT_EQ(n, 2);

  float v = 0;
  EXPECT_EQ(list.Detail(1, &v), S_OK);
  EXPECT_EQ(v, 2.5f);
  BSTR text = nullptr;
  ASSERT_EQ(list.Description(0, &text), S_OK);
  EXPECT_STREQ(text, L"First");
  // The caller owns the returned string and must free it.
  SysFreeString(text);

  for (short bad : {short(-1), short(2), short(32767)}) {
    SCOPED_TRACE(bad);
    float untouched = 123.0f;
    EXPECT_EQ(list.Detail(bad, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, 123.0f);
    // Starts non-null to show that a failed Description clears the pointer, while a failed Detail
    // leaves the float as it was.
    BSTR none = reinterpret_cast<BSTR>(0xdeadbeef);
    EXPECT_EQ(list.Description(bad, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_EQ(list.Detail(0, nullptr), E_POINTER);
  EXPECT_EQ(list.Count(nullptr), E_POINTER);
}
