// The arithmetic of standings over a group's bin counts, apart from the
// database: where a rank falls, which ranks make the median, the
// percentile, and which groups can still rank by median. The store reads
// the bins and, for the few values these name, the values themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/types.h"

namespace korvane_server {

int64_t TotalCount(const BinCounts& bins);

// Values in bins below `bin`.
int64_t CountBelowBin(const BinCounts& bins, int bin);

// Where the value of 0-based rank `rank` (ascending) lies: its bin and its
// rank among that bin's values; none when the bins hold fewer values.
struct BinRank {
  int bin = 0;
  int64_t within = 0;
};
std::optional<BinRank> LocateRank(const BinCounts& bins, int64_t rank);

// The bin of rank `rank`; the highest bin when the bins hold fewer values,
// INT32_MIN when they hold none.
int BinAtRank(const BinCounts& bins, int64_t rank);

// The 0-based ranks whose values make the median of `count` values: the
// middle one twice for an odd count; for an even one the upper middle and
// then the lower, whose mean is the median.
std::pair<int64_t, int64_t> MedianRanks(int64_t count);

// The median as the bins tell it: the middle of the bin holding each middle
// value, so within half a bin (0.5 %) of the exact one; 0 for no values.
double BinMedian(const BinCounts& bins);

// 0 .. 100: the share of the group below a value, half of those equal to it.
double Percentile(int64_t less, int64_t equal, int64_t count);

// A group's bins of one measure, for the rankings.
struct GroupBins {
  std::string key;
  BinCounts bins;
  int64_t count = 0;
};

// The groups that can be among the first `limit` by median, told by their
// bins alone: only a group with a name and at least `minCount` values
// ranks (a median of one or two results says little of a CPU or board, and
// an empty name is none), and of those, one whose median's upper bin lies
// below the limit-th highest lower bin cannot. All that rank when `limit`
// is 0 or less or they are no more than `limit`.
std::vector<const GroupBins*> Contenders(const std::vector<GroupBins>& groups, int limit,
                                         int minCount = 1);

// Highest median first (equal ones by key), at most `limit`.
void RankByMedian(std::vector<GroupMedian>& ranked, int limit);

}  // namespace korvane_server
