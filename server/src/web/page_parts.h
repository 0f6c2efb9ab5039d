// Pieces the result page and the browsing pages share: standings in words,
// links to a CPU's or a board's page, the list of results with its sort
// links, compare boxes and paging, and the search form.
#pragma once

#include <string>
#include <vector>

#include "web/browse.h"
#include "store/types.h"

namespace korvane_server {

// "faster than 83% of 1,204 results"; "the only result" for a group of one.
std::string StandingText(const Standing& standing);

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
