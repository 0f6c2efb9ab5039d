// Cache-Control and ETag around a route's handler.
#include "web/caching.h"

#include <cstdio>
#include <functional>
#include <utility>

namespace korvane_server {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A tag without its weak prefix, for the weak comparison.
std::string_view Opaque(std::string_view tag) {
  if (tag.size() > 2 && tag[0] == 'W' && tag[1] == '/') tag.remove_prefix(2);
  return tag;
}

}  // namespace

std::string BodyTag(std::string_view body) {
  // The library's string hash: a page of 229 KB in a twentieth of a
  // millisecond, where SHA-256 took 7 % of a CPU page's time. A tag needs
  // no defence against forgery: a client can only name its own page.
  char tag[32];
  std::snprintf(tag, sizeof tag, "W/\"%016zx\"", std::hash<std::string_view>{}(body));
  return tag;
}

bool NamesTag(std::string_view header, const std::string& tag) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    const std::string_view item = Trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    if (item == "*" || (!item.empty() && Opaque(item) == Opaque(tag))) return true;
  }
  return false;
}

Router::Handler Cached(const char* cacheControl, bool tagged, Router::Handler handler) {
  return [cacheControl, tagged, handler = std::move(handler)](const Request& req, Response& res) {
    handler(req, res);
    if (res.status != 200) {
      res.set_header("Cache-Control", kNoStore);
      return;
    }
    res.set_header("Cache-Control", cacheControl);
    if (!tagged || res.stream) return;
    const std::string tag = BodyTag(res.body);
    res.set_header("ETag", tag);
    if (req.has_header("If-None-Match") && NamesTag(req.get_header_value("If-None-Match"), tag)) {
      res.status = 304;
      res.body.clear();
    }
  };
}

}  // namespace korvane_server
