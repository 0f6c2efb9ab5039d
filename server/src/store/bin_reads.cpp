// Standings, distributions and rankings from the bins.
#include "store/bin_reads.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "store/name_key.h"
#include "store/standings.h"
#include "store/statements.h"

namespace korvane_server {
namespace {

std::string ScopeKey(Scope scope, const std::string& name) {
  return scope == Scope::kAll ? std::string() : NameKey(name);
}

// The group's condition on figures, its key as parameter `index`; the
// whole store has none, and the parameter list then goes without the key.
std::string GroupCondition(Scope scope, int index) {
  const std::string p = " = $" + std::to_string(index);
  switch (scope) {
    case Scope::kSameCpu:
      return " AND cpu_name" + p;
    case Scope::kSameVideo:
      return " AND video_board" + p;
    case Scope::kAll:
      break;
  }
  return std::string();
}

std::vector<SqlValue> BinParams(int figure, int bin, Scope scope, const std::string& key,
                                SqlValue last) {
  std::vector<SqlValue> p = {int64_t{figure}, int64_t{bin}};
  if (scope != Scope::kAll) p.push_back(key);
  p.push_back(std::move(last));
  return p;
}

double ValueAtRank(SqlConnection& c, int figure, Scope scope, const std::string& key,
                   const BinCounts& bins, int64_t rank) {
  const auto at = LocateRank(bins, rank);
  if (!at) throw StoreError("figure bins disagree with their total");
  const int last = scope == Scope::kAll ? 3 : 4;
  const auto rows = c.Query(
      "SELECT value FROM figures WHERE figure = $1 AND bin = $2" + GroupCondition(scope, 3) +
          " AND result_id <= " KORVANE_COUNTED_UP_TO " ORDER BY value LIMIT 1 OFFSET $" +
          std::to_string(last),
      BinParams(figure, at->bin, scope, key, at->within));
  if (rows.empty()) throw StoreError("figure bins disagree with the stored figures");
  return AsDouble(rows[0][0]);
}

double Median(SqlConnection& c, int figure, Scope scope, const std::string& key,
              const BinCounts& bins, int64_t count) {
  const auto [upper, lower] = MedianRanks(count);
  double median = ValueAtRank(c, figure, scope, key, bins, upper);
  if (lower != upper) median = (median + ValueAtRank(c, figure, scope, key, bins, lower)) / 2;
  return median;
}

// The standing from the group's bins, already read.
Standing StandOnBins(SqlConnection& c, int figure, Scope scope, const std::string& key,
                     double value, BinCounts bins) {
  Standing st;
  const std::string scopeKey = ScopeKey(scope, key);
  st.bins = std::move(bins);
  st.count = TotalCount(st.bins);
  if (st.count == 0) return st;
  const int own = FigureBin(value);
  const std::string v = "$" + std::to_string(scope == Scope::kAll ? 3 : 4);
  const auto inBin =
      c.Query("SELECT count(CASE WHEN value < " + v + " THEN 1 END), count(CASE WHEN value = " + v +
                  " THEN 1 END) FROM figures WHERE figure = $1 AND bin = $2" +
                  GroupCondition(scope, 3) + " AND result_id <= " KORVANE_COUNTED_UP_TO,
              BinParams(figure, own, scope, scopeKey, value));
  st.less = CountBelowBin(st.bins, own) + AsInt(inBin[0][0]);
  st.equal = AsInt(inBin[0][1]);
  st.percentile = Percentile(st.less, st.equal, st.count);
  st.median = Median(c, figure, scope, scopeKey, st.bins, st.count);
  return st;
}

// Every measure's bins of one group.
std::array<BinCounts, kMeasureCount> BinsOf(SqlConnection& c, Scope scope,
                                            const std::string& scopeKey) {
  std::array<BinCounts, kMeasureCount> bins;
  for (const auto& row : c.Query("SELECT figure, bin, count FROM figure_bins WHERE scope = $1 AND "
                                 "scope_key = $2 ORDER BY figure, bin",
                                 {static_cast<int64_t>(scope), scopeKey})) {
    const auto figure = AsInt(row[0]);
    if (figure < 0 || figure >= kMeasureCount) continue;
    bins[static_cast<std::size_t>(figure)].emplace_back(static_cast<int>(AsInt(row[1])),
                                                        AsInt(row[2]));
  }
  return bins;
}

// Every group's bins of a scope, by measure.
std::array<std::vector<GroupBins>, kMeasureCount> GroupsOf(SqlConnection& c, Scope scope) {
  std::array<std::vector<GroupBins>, kMeasureCount> groups;
  for (const auto& row : c.Query("SELECT scope_key, figure, bin, count FROM figure_bins "
                                 "WHERE scope = $1 ORDER BY scope_key, figure, bin",
                                 {static_cast<int64_t>(scope)})) {
    const auto m = AsInt(row[1]);
    if (m < 0 || m >= kMeasureCount) continue;
    auto& list = groups[static_cast<std::size_t>(m)];
    std::string key = AsText(row[0]);
    if (list.empty() || list.back().key != key) list.push_back({std::move(key), {}, 0});
    list.back().bins.emplace_back(static_cast<int>(AsInt(row[2])), AsInt(row[3]));
    list.back().count += AsInt(row[3]);
  }
  return groups;
}

// The standing of a measure answered from its figure's (AliasOf): the same
// counts and shares, the median and the bins' edges times the scale.
Standing Scaled(Standing st, double scale) {
  st.median *= scale;
  st.binScale *= scale;
  return st;
}

}  // namespace

Standing StandingIn(SqlConnection& c, int figure, Scope scope, const std::string& key,
                    double value) {
  if (const auto alias = AliasOf(figure)) {
    return Scaled(StandingIn(c, alias->figure, scope, key, value / alias->scale), alias->scale);
  }
  BinCounts bins;
  for (const auto& row :
       c.Query("SELECT bin, count FROM figure_bins WHERE scope = $1 AND "
               "scope_key = $2 AND figure = $3 ORDER BY bin",
               {static_cast<int64_t>(scope), ScopeKey(scope, key), int64_t{figure}})) {
    bins.emplace_back(static_cast<int>(AsInt(row[0])), AsInt(row[1]));
  }
  return StandOnBins(c, figure, scope, key, value, std::move(bins));
}

// The bins of each group in one query for all figures.
Standings StandingsIn(SqlConnection& c, const Submission& s) {
  Standings standings;
  const Measures measures = MeasuresOf(s);
  const Scope scopes[3] = {Scope::kAll, Scope::kSameCpu, Scope::kSameVideo};
  const std::string keys[3] = {std::string(), NameKey(s.facts.cpuName),
                               NameKey(s.facts.videoBoard)};
  for (int g = 0; g < 3; ++g) {
    auto bins = BinsOf(c, scopes[g], keys[g]);
    for (std::size_t i = 0; i < kMeasureCount; ++i) {
      if (!measures[i] || AliasOf(static_cast<int>(i))) continue;
      standings[i][g] =
          StandOnBins(c, static_cast<int>(i), scopes[g], keys[g], *measures[i], std::move(bins[i]));
    }
  }
  for (int m = kFirstAreaMeasure; m < kMeasureCount; ++m) {
    const auto alias = AliasOf(m);
    if (!alias || !measures[static_cast<std::size_t>(m)]) continue;
    for (int g = 0; g < 3; ++g) {
      standings[static_cast<std::size_t>(m)][g] =
          Scaled(standings[static_cast<std::size_t>(alias->figure)][g], alias->scale);
    }
  }
  return standings;
}

GroupDistributions DistributionsOf(SqlConnection& c, Scope scope, const std::string& key,
                                   bool medians) {
  const std::string scopeKey = ScopeKey(scope, key);
  auto bins = BinsOf(c, scope, scopeKey);
  GroupDistributions groups;
  for (int m = 0; m < kMeasureCount; ++m) {
    Standing& st = groups[static_cast<std::size_t>(m)];
    st.bins = std::move(bins[static_cast<std::size_t>(m)]);
    st.count = TotalCount(st.bins);
    if (medians && st.count > 0) st.median = Median(c, m, scope, scopeKey, st.bins, st.count);
  }
  for (int m = kFirstAreaMeasure; m < kMeasureCount; ++m) {
    if (const auto alias = AliasOf(m)) {
      groups[static_cast<std::size_t>(m)] =
          Scaled(groups[static_cast<std::size_t>(alias->figure)], alias->scale);
    }
  }
  return groups;
}

// Every group's bins of the scope in one read; a group's median bin
// follows from its counts, so exact medians are read only for the groups
// that can still be among the first `limit`; only named groups of at least
// `minCount` results rank.
Rankings RankGroups(SqlConnection& c, Scope scope, int limit, int minCount) {
  const auto groups = GroupsOf(c, scope);
  Rankings rankings;
  for (int m = 0; m < kMeasureCount; ++m) {
    auto& ranked = rankings[static_cast<std::size_t>(m)];
    for (const GroupBins* g : Contenders(groups[static_cast<std::size_t>(m)], limit, minCount)) {
      ranked.push_back({g->key, g->count, Median(c, m, scope, g->key, g->bins, g->count)});
    }
    RankByMedian(ranked, limit);
  }
  for (int m = kFirstAreaMeasure; m < kMeasureCount; ++m) {
    const auto alias = AliasOf(m);
    if (!alias) continue;
    auto& ranked = rankings[static_cast<std::size_t>(m)];
    ranked = rankings[static_cast<std::size_t>(alias->figure)];
    for (GroupMedian& g : ranked) g.median *= alias->scale;
  }
  return rankings;
}

// The keys "key@" up to "key@" with its last byte one higher; a longer name
// that begins with "key@" falls in that range too and is told by its length.
Trends TrendsIn(SqlConnection& c, Scope scope, const std::string& name) {
  const std::string key = NameKey(name);
  const std::string low = key + "@", high = key + "A";  // "A" follows "@"
  std::array<std::map<std::string, BinCounts>, kMeasureCount> bins;
  for (const auto& row :
       c.Query("SELECT scope_key, figure, bin, count FROM figure_bins WHERE scope = $1 AND "
               "scope_key >= $2 AND scope_key < $3 ORDER BY scope_key, figure, bin",
               {static_cast<int64_t>(static_cast<int>(scope) + kTrendScopeOffset), low, high})) {
    const std::string k = AsText(row[0]);
    const auto m = AsInt(row[1]);
    if (k.size() != low.size() + 7 || m < 0 || m >= kMeasureCount) continue;
    bins[static_cast<std::size_t>(m)][k.substr(low.size())].emplace_back(
        static_cast<int>(AsInt(row[2])), AsInt(row[3]));
  }
  Trends trends;
  for (std::size_t m = 0; m < kMeasureCount; ++m) {
    for (const auto& [month, b] : bins[m]) {
      const int64_t count = TotalCount(b);
      if (count > 0) trends[m].push_back({month, count, BinMedian(b)});
    }
  }
  return trends;
}

}  // namespace korvane_server
