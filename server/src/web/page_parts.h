// Pieces the result page and the browsing pages share: standings in words,
// links to a CPU's or a board's page, the list of results with its sort
// links, compare boxes and paging, and the search form.
#pragma once

#include <string>
#include <vector>

#include "web/browse.h"
#include "store/types.h"

namespace korvane_server {

// "faster than 83% of 1,204 results", never 100 % while one lies above nor
// 0 % while one lies below; equal values said as ties ("as fast as 2 of 3
// results", ", as fast as 2"); "the only result" for a result alone in its
// group. `counted`: the result stands in the group itself (it is neither
// unverifiable nor of a busy machine), so one of the equal values is its own.
std::string StandingText(const Standing& standing, bool counted = true);

// A partial Go's score in a list: "8,423 over 3 of 6 areas"; empty for none.
std::string PartialScoreText(const Submission& s);

// "/cpu?name=..." or "/board?name=..." for kSameCpu and kSameVideo.
std::string GroupPath(Scope scope, const std::string& name);
// The name as a link to its page, escaped; "(none)" for an empty name.
std::string GroupLink(Scope scope, const std::string& name);

// Where a list lives: its path and the parameters that name it beyond the
// list request (a group page's name).
struct ListPlace {
  std::string path;
  QueryParams fixed;
};

// A table of results in a form that compares the ticked ones, with sort
// links on its heads, a next-page link when `more`, and CSV and JSON links.
std::string ResultList(const ListPlace& place, const ListRequest& request,
                       const std::vector<FoundResult>& results, bool more, bool exports = true);

// The search form, filled in with `request`.
std::string SearchForm(const ListRequest& request);

// A value with its unit, or "not measured".
std::string MeasureText(const Measures& measures, int measure);

}  // namespace korvane_server
