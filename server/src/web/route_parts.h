// What the routes share: the answer types, refusal and problem pages, ids
// as addresses write them, absolute links, and a list read a page at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http/message.h"
#include "store/store.h"
#include "web/browse.h"
#include "web/page_parts.h"

namespace korvane_server {

inline constexpr char kHtml[] = "text/html; charset=utf-8";
inline constexpr char kJson[] = "application/json";
inline constexpr int kDefaultPage = 50;
inline constexpr int kMaxPage = 500;

// A refused post: the page naming the problem, and that nothing was stored.
void Refuse(Response& res, int status, const std::string& problem);
void NotFound(Response& res, const std::string& problem);
void BadRequest(Response& res, const std::string& problem);

// A number of up to 18 digits, nothing else.
std::optional<int64_t> IdOf(const std::string& text);
// A result's number as its address writes it: no sign, no leading zero, so
// each result has one address ("/results/0001" is not another name of 1).
std::optional<int64_t> CanonicalIdOf(const std::string& text);

// What absolute links begin with: the configured public address, with the
// scheme a trusted proxy says the client used (https in front of TLS).
std::string BaseUrl(const std::string& publicUrl, const Request& req);

// A list read from the store: one more than the page holds, to know whether
// a further page exists (after it, or before it for a page read backwards),
// and, when `count`, how many results the whole list holds.
struct ListPage {
  ListView view;
  std::string problem;
};
// Past it a list counts "more than 200": a count through one filter's index
// and another's rows costs 2 ms to 200 and 10 ms to 1,000 at a million results.
inline constexpr int64_t kCountCap = 200;
ListPage ReadList(Store& store, const ListRequest& request, bool count = true);

// The address of the page after `page` of the list at `path`; empty for the last.
std::string NextPageLink(const std::string& path, const ListRequest& request, const ListPage& page);

}  // namespace korvane_server
