// Standings over bins.
#include "store/standings.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace korvane_server {

// Bins widen by 1 %: bin b runs from 1.01^b up to 1.01^(b+1), so 100 falls in bin 462. Zero,
// negatives and NaN all fail the test and share INT32_MIN, below every other bin.
int FigureBin(double value) {
  if (!(value > 0)) return INT32_MIN;
  return static_cast<int>(std::floor(std::log(value) / std::log(1.01)));
}

double FigureBinLow(int bin) { return std::pow(1.01, bin); }

int64_t TotalCount(const BinCounts& bins) {
  int64_t total = 0;
  for (const auto& bin : bins) total += bin.second;
  return total;
}

int64_t CountBelowBin(const BinCounts& bins, int bin) {
  int64_t below = 0;
  for (const auto& [b, count] : bins) {
    if (b < bin) below += count;
  }
  return below;
}

// Needs the bins in ascending order, as each bin passed takes its count off the rank: with counts
// 3, 2, 4, rank 4 becomes 1 in the second bin.
std::optional<BinRank> LocateRank(const BinCounts& bins, int64_t rank) {
  for (const auto& [bin, count] : bins) {
    if (rank < count) return BinRank{bin, rank};
    rank -= count;
  }
  return std::nullopt;
}

int BinAtRank(const BinCounts& bins, int64_t rank) {
  if (const auto at = LocateRank(bins, rank)) return at->bin;
  return bins.empty() ? INT32_MIN : bins.back().first;
}

// A count of 4 gives {2, 1}, 5 gives {2, 2}; 0 would give a rank of -1, so BinMedian returns
// before asking.
std::pair<int64_t, int64_t> MedianRanks(int64_t count) {
  const int64_t middle = count / 2;
  return {middle, count % 2 == 0 ? middle - 1 : middle};
}

double BinMedian(const BinCounts& bins) {
  const int64_t count = TotalCount(bins);
  if (count == 0) return 0;
  const auto [upper, lower] = MedianRanks(count);
  const auto middle = [&](int64_t rank) {
    // The root of 1.01 moves a bin's low edge to its geometric middle.
    return FigureBinLow(BinAtRank(bins, rank)) * std::sqrt(1.01);
  };
  return (middle(upper) + middle(lower)) / 2;
}

double Percentile(int64_t less, int64_t equal, int64_t count) {
  return 100.0 * (static_cast<double>(less) + 0.5 * static_cast<double>(equal)) /
         static_cast<double>(count);
}

std::vector<const GroupBins*> Contenders(const std::vector<GroupBins>& groups, int limit,
                                         int minCount) {
  struct Bounds {
    const GroupBins* group;
    int lowBin, highBin;  // of the two middle values
  };
  std::vector<Bounds> bounds;
  bounds.reserve(groups.size());
  for (const GroupBins& g : groups) {
    if (g.key.empty() || g.count < minCount) continue;
    // The lower and upper middle ranks, 1 and 2 for a count of 4; `count` must agree with the
    // bins' total.
    bounds.push_back({&g, BinAtRank(g.bins, (g.count - 1) / 2), BinAtRank(g.bins, g.count / 2)});
  }
  std::sort(bounds.begin(), bounds.end(),
            [](const Bounds& a, const Bounds& b) { return a.lowBin > b.lowBin; });
  // At least `limit` groups have a median at or above this bin's low edge. With low bins 50, 40,
  // 30 and limit 2 it is 40, so the third group stays only if its high bin reaches 40.
  const int threshold = static_cast<int>(bounds.size()) > limit && limit > 0
                            ? bounds[static_cast<std::size_t>(limit - 1)].lowBin
                            : INT32_MIN;
  std::vector<const GroupBins*> contenders;
  for (const Bounds& b : bounds) {
    if (b.highBin >= threshold) contenders.push_back(b.group);
  }
  // These point into `groups`, which must outlive them.
  return contenders;
}

void RankByMedian(std::vector<GroupMedian>& ranked, int limit) {
  std::sort(ranked.begin(), ranked.end(), [](const GroupMedian& a, const GroupMedian& b) {
    return a.median != b.median ? a.median > b.median : a.key < b.key;
  });
  // A limit of 0 leaves nothing here, while Contenders then keeps every group that ranks.
  if (static_cast<int>(ranked.size()) > limit) ranked.resize(static_cast<std::size_t>(limit));
}

}  // namespace korvane_server
