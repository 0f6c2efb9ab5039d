// AppSimTest: three scores, higher is faster, with their times as details.
#include "engine_test_support.h"

using AppSimTestTest = EngineTest;

// Runs the three workloads of one AppSimTest object, then reads back what they left in its detail
// list. The list starts empty and each run adds two entries, its time and then its score, so the
// order of the calls fixes the order of the entries. The returned scores are kept in that same
// order for comparison.
TEST_F(AppSimTestTest, ThreeScoresWithTimesAsDetails) {
  ComPtr<IAppSimTest> app = Create<IAppSimTest>(CLSID_AppSimTest);
  ASSERT_NE(app, nullptr);
  short n = -1;
  ASSERT_EQ(app->get_NDetails(&n), S_OK);
  EXPECT_EQ(n, 0) << "nothing measured yet";

  float fpu = 0, integer = 0, simd = 0;
  ASSERT_EQ(app->FloatAppTest(&fpu), S_OK);
  ASSERT_EQ(app->IntegerAppTest(&integer), S_OK);
  ASSERT_EQ(app->MmxAppTest(&simd), S_OK);
  const float scores[] = {fpu, integer, simd};
  ASSERT_EQ(app->get_NDetails(&n), S_OK);
  ASSERT_EQ(n, 6);
  for (short i = 0; i < n; i += 2) {
    SCOPED_TRACE(i);
    korvane::Bstr timeText, scoreText;
    float ms = 0, score = 0;
    ASSERT_EQ(app->get_Description(i, timeText.out()), S_OK);
    ASSERT_EQ(app->get_Detail(i, &ms), S_OK);
    ASSERT_EQ(app->get_Description(static_cast<short>(i + 1), scoreText.out()), S_OK);
    ASSERT_EQ(app->get_Detail(static_cast<short>(i + 1), &score), S_OK);
    EXPECT_NE(timeText.text().find(L"time (ms)"), std::wstring::npos);
    EXPECT_NE(scoreText.text().find(L"score"), std::wstring::npos);
    EXPECT_GT(ms, 0.0f);
    EXPECT_LT(ms, 1000.0f);
    // Entries i and i + 1 belong to run i / 2: at i = 4 they are the time and score of the MMX
    // run, scores[2].
    EXPECT_EQ(score, scores[i / 2]);
    EXPECT_GT(score, 0.0f);
  }
  float none = 0;
  EXPECT_EQ(app->get_Detail(6, &none), E_INVALIDARG);
  EXPECT_EQ(app->FloatAppTest(nullptr), E_POINTER);
}
