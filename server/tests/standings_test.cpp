// The standings' arithmetic over bins, worked by hand.
#include <gtest/gtest.h>

#include "store/standings.h"

namespace korvane_server {
namespace {

const BinCounts kBins = {{-2, 1}, {5, 3}, {9, 2}};  // six values

TEST(Standings, RanksFallInTheirBins) {
  const struct {
    int64_t rank;
    std::optional<BinRank> at;
  } cases[] = {{0, BinRank{-2, 0}}, {1, BinRank{5, 0}}, {3, BinRank{5, 2}},
               {4, BinRank{9, 0}},  {5, BinRank{9, 1}}, {6, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    const auto at = LocateRank(kBins, c.rank);
    ASSERT_EQ(at.has_value(), c.at.has_value());
    if (at) {
      EXPECT_EQ(at->bin, c.at->bin);
      EXPECT_EQ(at->within, c.at->within);
    }
  }
  EXPECT_EQ(BinAtRank(kBins, 99), 9);
  EXPECT_EQ(BinAtRank({}, 0), INT32_MIN);
  EXPECT_EQ(TotalCount(kBins), 6);
  EXPECT_EQ(CountBelowBin(kBins, 5), 1);
  EXPECT_EQ(CountBelowBin(kBins, 10), 6);
}

TEST(Standings, MedianRanksAndPercentile) {
  EXPECT_EQ(MedianRanks(1), std::make_pair(int64_t{0}, int64_t{0}));
  EXPECT_EQ(MedianRanks(5), std::make_pair(int64_t{2}, int64_t{2}));
  EXPECT_EQ(MedianRanks(6), std::make_pair(int64_t{3}, int64_t{2}));
  EXPECT_DOUBLE_EQ(Percentile(0, 0, 4), 0);
  EXPECT_DOUBLE_EQ(Percentile(1, 2, 4), 50);  // one below, two equal of four
  EXPECT_DOUBLE_EQ(Percentile(4, 0, 4), 100);
}

// Groups whose median cannot reach the first `limit` are left out before
// any exact median is read; a group straddling the threshold stays in.
TEST(Standings, OnlyGroupsThatCanRankAreContenders) {
  const std::vector<GroupBins> groups = {
      {"low", {{1, 3}}, 3},               // median bin 1
      {"high", {{9, 1}}, 1},              // 9
      {"mid", {{5, 2}}, 2},               // 5
      {"straddle", {{3, 1}, {6, 1}}, 2},  // middle values in bins 3 and 6
  };
  const auto names = [](const std::vector<const GroupBins*>& list) {
    std::vector<std::string> keys;
    for (const GroupBins* g : list) keys.push_back(g->key);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  EXPECT_EQ(names(Contenders(groups, 2)), (std::vector<std::string>{"high", "mid", "straddle"}));
  EXPECT_EQ(names(Contenders(groups, 1)), (std::vector<std::string>{"high"}));
  EXPECT_EQ(Contenders(groups, 4).size(), 4u);
  EXPECT_EQ(Contenders(groups, 0).size(), 4u);

  std::vector<GroupMedian> ranked = {{"b", 1, 2.0}, {"a", 1, 2.0}, {"c", 1, 3.0}};
  RankByMedian(ranked, 2);
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].key, "c");
  EXPECT_EQ(ranked[1].key, "a");
}

}  // namespace
}  // namespace korvane_server
