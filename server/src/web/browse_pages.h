// The pages for finding results: the front page, a search, one CPU's or
// one video board's page, the rankings and the side-by-side comparison.
#pragma once

#include <string>
#include <vector>

#include "store/types.h"
#include "web/browse.h"
#include "web/page_parts.h"

namespace korvane_server {

struct FrontData {
  int64_t count = 0;
  ListView latest;
  Rankings cpus, boards;  // the first few of each measure
  int minGroup = 1;       // the fewest results a ranked group holds
};
std::string FrontPage(const FrontData& data);

// `problem`: why the request could not be read (then `results` is empty).
std::string SearchPage(const ListRequest& request, const ListView& list,
                       const std::string& problem);

// kSameCpu or kSameVideo; a group of fewer than `minGroup` results says so;
// `trends`: each measure's median by month.
std::string GroupPage(Scope scope, const std::string& name, const GroupDistributions& groups,
                      const Trends& trends, const ListRequest& request, const ListView& list,
                      int minGroup);

std::string TopPage(Scope scope, int measure, const std::vector<GroupMedian>& ranked, int minGroup);

// One column of a comparison: a stored result, or the median of a group.
struct CompareColumn {
  std::string heading;  // HTML
  std::string label;    // plain text, for the title: "result 12", "the median of its CPU"
  Measures values;
  const StoredResult* result = nullptr;  // none for a median
};
// `all`: every result's distributions, for the charts.
std::string ComparePage(const std::vector<CompareColumn>& columns, const GroupDistributions& all);

}  // namespace korvane_server
