// What the store holds and answers, apart from how: a stored result, the
// standing of a figure in a group, the names results are found by, a list's
// query and a group's ranking. Pages, JSON and CSV need only these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "intake/submission_types.h"
#include "store/score.h"

namespace korvane_server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The connection to the database broke (its server restarted, the network
// dropped). `outcomeUnknown`: it broke while a commit was on its way, so the
// transaction may have committed; a statement that broke earlier did not.
struct ConnectionLost : StoreError {
  ConnectionLost(const std::string& what, bool unknown)
      : StoreError(what), outcomeUnknown(unknown) {}
  bool outcomeUnknown;
};

struct StoredResult {
  int64_t id = 0;
  std::string receivedAt;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  Submission submission;   // fields only when asked for
};

// Whom a result is compared with.
enum class Scope { kAll = 0, kSameCpu = 1, kSameVideo = 2 };

// A group's values of one measure counted by histogram bin: (bin, count),
// ascending by bin; see FigureBin.
using BinCounts = std::vector<std::pair<int, int64_t>>;

// One headline figure among a group of stored results.
struct Standing {
  int64_t count = 0;      // results in the group that measured the figure
  double median = 0;      // of the group's values
  double percentile = 0;  // 0 .. 100: share below the value, half of those equal to it
  BinCounts bins;
  int64_t less = 0;   // values below it
  int64_t equal = 0;  // values equal to it
  // The bins count values this many times smaller than the measure's: a
  // sub-score answered from its figure's bins (see AliasOf), whose edges
  // are FigureBinLow(bin) times this.
  double binScale = 1;
};

// For each measure (headline figure or score), its standing among all
// results, the same CPU and the same video board (count 0 where the result
// has no value of it).
using Standings = std::array<std::array<Standing, 3>, kMeasureCount>;

// A group's distribution of each measure: count, median and bins.
using GroupDistributions = std::array<Standing, kMeasureCount>;

// The texts results are found by; each distinct one is kept with its count.
enum class NameKind { kCpu = 0, kVideo = 1, kOs = 2 };
struct NameCount {
  std::string name;
  int64_t count = 0;
  int64_t busy = 0;  // of them, busy machines' results, which lists show only when asked
};
// The names table keeps each name's busy machines' results as a kind of its
// own, this far above the name's.
constexpr int kBusyNameOffset = 3;

// What a list of results holds. Name filters are exact sets (an empty set
// matches nothing); `matched` is how many results they hold together, so
// the store reads through the most selective filter's index.
struct NameFilter {
  std::vector<std::string> names;
  int64_t matched = 0;
  int64_t busy = 0;  // of `matched`, busy machines' results
};
struct ResultQuery {
  std::optional<NameFilter> cpu, video, os;
  int64_t total = 0;     // results stored, as the names count them
  std::string from, to;  // time of receipt, "YYYY-MM-DDTHH:MM:SSZ": from <= t < to; empty: open
  int sort = -1;         // a measure, or -1: newest first
  bool ascending = false;
  // Keyset paging: the results after this one in the list's order. A list
  // sorted by a measure holds the results without a value of it after the
  // others, in the order of their ids (`missing`).
  struct Cursor {
    int64_t id = 0;
    double value = 0;  // its value of the sorted measure
    bool missing = false;
  };
  std::optional<Cursor> after;
  // The rows before `after` in the list's order instead, still answered in
  // that order: the page before a page.
  bool reverse = false;
  int limit = 50;
  // Results of a busy machine too (see Submission::busy).
  bool withBusy = false;
};
struct FoundResult {
  StoredResult result;   // no fields
  double sortValue = 0;  // the sorted measure's value as stored (0 when newest first)
  bool missing = false;  // without a value of the sorted measure: after those with one
  ResultQuery::Cursor Cursor() const { return {result.id, sortValue, missing}; }
};

// A group's bins by month of receipt are figure_bins rows of the group's
// scope plus kTrendScopeOffset (3 a CPU's, 4 a board's), keyed by TrendKey.
constexpr int kTrendScopeOffset = 2;
// The name's key, "@" and the month, "YYYY-MM": the month is always its
// last 7 characters, so no name can pose as another's month.
inline std::string TrendKey(const std::string& key, const std::string& month) {
  return key + "@" + month;
}

// A group's median of a measure in one month of receipt, from its bins: the
// middle of the median's bin, so within 0.5 % of the exact median.
struct TrendPoint {
  std::string month;  // "YYYY-MM"
  int64_t count = 0;
  double median = 0;
};
using Trends = std::array<std::vector<TrendPoint>, kMeasureCount>;  // each by month

// One group ranked by its median of a measure.
struct GroupMedian {
  std::string key;
  int64_t count = 0;
  double median = 0;
};
using Rankings = std::array<std::vector<GroupMedian>, kMeasureCount>;

// The histogram bin of a positive value: steps of 1 % on a logarithmic scale,
// so bins stay few and small whatever the number of results.
int FigureBin(double value);
double FigureBinLow(int bin);

}  // namespace korvane_server
