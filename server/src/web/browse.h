// What a list or search asks for, read from an address's query, and the
// store query it becomes: name filters as case-insensitive substrings of
// the stored names, dates as whole UTC days, a sort by any measure, keyset
// paging. Pages, CSV and JSON read lists through here, so they agree.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/store.h"

namespace korvane_server {

using QueryParams = std::multimap<std::string, std::string>;

struct ListRequest {
  // As typed: parts of names, "YYYY-MM-DD" days (both ends included).
  std::string cpu, board, os, from, to;
  // Exact names (cpu_name, board_name), for the pages of one CPU or board.
  std::optional<std::string> exactCpu, exactBoard;
  int sort = -1;  // a measure, or -1 for newest first
  bool ascending = false;
  std::optional<ResultQuery::Cursor> after;
  bool before = false;  // `after` names the row after the page: the page before it
  int limit = 50;
  bool busy = false;  // busy=1: results of busy machines listed too
};

constexpr int kMaxListLimit = 500;

// The request, or a sentence saying which parameter is wrong.
struct ListParse {
  ListRequest request;
  std::string problem;
};
ListParse ParseListRequest(const QueryParams& params);

// The query parameters that say the same again, without paging; the base
// of every link of a list (sort links, next page, exports).
QueryParams ListParams(const ListRequest& request, bool withSort = true);
// after= (or with `before`, before=) and at= of the page that follows `row`
// (or comes before it): its id and its value of the sorted measure as its
// shortest exact text, "none" in the part of the list without one.
QueryParams CursorParams(const ListRequest& request, const FoundResult& row, bool before = false);
std::string QueryString(const QueryParams& params);

// A sort value as the shortest text that reads back as the same double, so
// a cursor in a link is exact ("1212.9", not "1212.9000000000001").
std::string CursorText(double value);

// A CPU as a result's page shows it, "(4) GenuineIntel Family 6 @ 2600 MHz",
// as the name a search matches ("GenuineIntel Family 6"); other texts as they are.
std::string CpuNameOf(const std::string& typed);

// True when `text` contains `part`, letters compared without case (ASCII
// and the Latin-1 letters of UTF-8).
bool ContainsFolded(const std::string& text, const std::string& part);

// Resolves the name filters against the store's names. A substring that
// matches more than kMaxNamesMatched names is refused: `problem` says so.
struct ResolvedQuery {
  ResultQuery query;
  std::string problem;
};
constexpr std::size_t kMaxNamesMatched = 1024;
ResolvedQuery ResolveQuery(Store& store, const ListRequest& request);

}  // namespace korvane_server
