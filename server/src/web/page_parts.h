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
