// Application-simulation workloads compute what they claim: the coder inverts,
// the SSE2 blend matches the scalar one, the blur keeps flat images flat.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "measure/app_kernels.h"

namespace m = kv98::measure;

// The table starts in byte order, and each byte coded moves to the front. After 'b', everything
// below 98 has moved up one, so 'a' (97) is coded 98. With 'a' and 'b' in front, 'b' is 1; then
// byte 1 sits behind 'b', 'a' and 0, at 3.
TEST(AppKernels, MoveToFrontEncodesKnownTextAndRoundTrips) {
  const uint8_t text[] = {'b', 'b', 'a', 'b', 1, 1, 0};
  uint8_t coded[7], back[7];
  m::MoveToFrontEncode(text, 7, coded);
  // 'b'=98 first; a repeat is 0; 'a' moved behind 'b' sits at 98 again; ...
  const uint8_t expected[] = {98, 0, 98, 1, 3, 0, 3};
  EXPECT_EQ(std::memcmp(coded, expected, 7), 0);
  m::MoveToFrontDecode(coded, 7, back);
  EXPECT_EQ(std::memcmp(back, text, 7), 0);

  std::vector<uint8_t> all(256 * 3), allCoded(all.size()), allBack(all.size());
  // Counts down from 255 to 0 three times, so each byte is at the very end of the table when its
  // turn comes and every code is 255, the longest search and move.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(255 - i % 256);
  m::MoveToFrontEncode(all.data(), all.size(), allCoded.data());
  m::MoveToFrontDecode(allCoded.data(), allCoded.size(), allBack.data());
  EXPECT_EQ(all, allBack);
}

// Counts runs and not distinct values: the last 1 starts a fourth run although 1 came before.
// Length 0 gives 0 without regard to the data.
TEST(AppKernels, CountRuns) {
  const uint8_t data[] = {1, 1, 2, 2, 2, 3, 1};
  EXPECT_EQ(m::CountRuns(data, 0), 0u);
  EXPECT_EQ(m::CountRuns(data, 1), 1u);
  EXPECT_EQ(m::CountRuns(data, 7), 4u);
}

TEST(AppKernels, Sse2BlendMatchesScalarForEveryTailLength) {
  std::vector<uint32_t> a(37), b(37);
  uint32_t s = 1;
  for (size_t i = 0; i < a.size(); ++i) {
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same pixels on every
    // run.
    s = s * 1664525u + 1013904223u;
    a[i] = s;
    s = s * 1664525u + 1013904223u;
    b[i] = s;
  }
  for (int alpha : {0, 1, 96, 128, 254, 255}) {
    // An SSE2 register holds four pixels, so these lengths cover nothing, a tail alone, one full
    // block, a block with a tail, and nine blocks with a tail.
    for (size_t n : {size_t{0}, size_t{3}, size_t{4}, size_t{5}, size_t{37}}) {
      SCOPED_TRACE(testing::Message() << "alpha " << alpha << " n " << n);
      // One extra element holds a marker that neither blend may overwrite.
      std::vector<uint32_t> scalar(n + 1, 0xdeadbeef), packed(n + 1, 0xdeadbeef);
      m::BlendScalar(a.data(), b.data(), scalar.data(), n, static_cast<uint8_t>(alpha));
      m::BlendSse2(a.data(), b.data(), packed.data(), n, static_cast<uint8_t>(alpha));
      EXPECT_EQ(scalar, packed);
      EXPECT_EQ(packed[n], 0xdeadbeefu) << "wrote past the end";
      for (size_t i = 0; i < n; ++i) {
        if (alpha == 255) {
          EXPECT_EQ(packed[i], a[i]);
        }
        if (alpha == 0) {
          EXPECT_EQ(packed[i], b[i]);
        }
      }
    }
  }
  const uint32_t white = 0xffffffff, black = 0;
  uint32_t grey = 0;
  m::BlendScalar(&white, &black, &grey, 1, 128);
  // White at 128 over black gives 255 * 128 / 255 = 128, or 0x80, in all four bytes, the top one
  // included.
  EXPECT_EQ(grey, 0x80808080u);
}

TEST(AppKernels, BlurKeepsFlatImageAndSpreadsAPoint) {
  const int w = 9, h = 7;
  // Output starts at -1, so a pixel the blur skipped would fail. The flat value must also hold at
  // the edges, where the 5x5 window reaches outside the image.
  std::vector<float> flat(w * h, 0.25f), out(w * h, -1);
  m::Blur5x5(flat.data(), out.data(), w, h);
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f);

  std::vector<float> point(w * h, 0);
  // Row 3, column 4. The mean over 25 pixels spreads 25 as 1 to each pixel within two rows and
  // columns.
  point[3 * w + 4] = 25;
  m::Blur5x5(point.data(), out.data(), w, h);
  EXPECT_FLOAT_EQ(out[3 * w + 4], 1);
  EXPECT_FLOAT_EQ(out[1 * w + 2], 1);  // two away on both axes: still in the 5x5
  EXPECT_FLOAT_EQ(out[0 * w + 4], 0);  // three rows away
  EXPECT_FLOAT_EQ(out[3 * w + 7], 0);
}

TEST(AppKernels, WorkloadsAreRepeatable) {
  m::AppWorkloads w;
  const uint64_t i1 = w.RunInteger();
  // A second run on the same object must give the same result, so a run may not leave its inputs
  // changed. The doubles are compared exactly on purpose.
  EXPECT_EQ(w.RunInteger(), i1);
  const double f1 = w.RunFloat();
  EXPECT_EQ(w.RunFloat(), f1);
  EXPECT_GT(f1, 0.0);
  EXPECT_LT(f1, 1.0);
  EXPECT_EQ(w.RunSimd(), w.RunSimd());
}
