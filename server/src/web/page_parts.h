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

// A page of a list as read: its rows, whether pages lie before and after
// it, and how many results the whole list holds.
struct ListView {
  std::vector<FoundResult> results;
  bool more = false;      // a page after this one
  bool earlier = false;   // a page before this one
  int64_t count = -1;     // results in the list; -1 when not counted
  bool moreThan = false;  // the list holds more than `count`
};

// "1,204 results", "more than 1,000 results", "1 result".
std::string ListCountText(const ListView& view);

// What a list request asks for in words: "CPU name containing "p3", sorted
// by CPU Integer, highest first"; "all results, newest first".
std::string ListDescription(const ListRequest& request);

// The list's count and order, a table of its results in a form that
// compares the ticked ones, sort links on its heads, previous and next
// pages, and CSV and JSON links. On a phone the table keeps the result,
// its date, CPU and the sorted figure (the score when newest first).
std::string ResultList(const ListPlace& place, const ListRequest& request, const ListView& view,
                       bool exports = true);

// The search form, filled in with `request`: the filters, the sort and the order.
std::string SearchForm(const ListRequest& request);

// A value with its unit, or "not measured".
std::string MeasureText(const Measures& measures, int measure);

}  // namespace korvane_server
