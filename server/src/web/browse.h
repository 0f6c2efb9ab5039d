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
// after= and at= of the page that follows `last`: its id and its value of
// the sorted measure, "none" in the part of the list without one.
QueryParams CursorParams(const ListRequest& request, const FoundResult& last);
std::string QueryString(const QueryParams& params);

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
