// Route lookup: the first route whose method and pattern match.
#include "http/router.h"

#include <algorithm>

namespace korvane_server {

void Router::Get(const std::string& pattern, Handler handler) {
  Add("GET", pattern, std::move(handler));
}

void Router::Post(const std::string& pattern, Handler handler) {
  Add("POST", pattern, std::move(handler));
}

void Router::Add(const std::string& method, const std::string& pattern, Handler handler) {
  // The pattern is compiled here, so a malformed one throws std::regex_error at registration, not
  // while a request is served. Dispatch tries routes in this order, so of two that overlap the one
  // added first wins.
  routes_.push_back(Route{method, std::regex(pattern), std::move(handler)});
}

namespace {

// The methods the routes of a path take, in route order; HEAD with GET.
void NoteAllowed(const std::string& method, std::vector<std::string>& allowed) {
  if (std::find(allowed.begin(), allowed.end(), method) != allowed.end()) return;
  allowed.push_back(method);
  if (method == "GET") allowed.push_back("HEAD");
}

}  // namespace

void Router::Dispatch(Request& req, Response& res) const {
  // Only the lookup treats HEAD as GET; req.method is left alone, so the handler still sees HEAD.
  const std::string method = req.method == "HEAD" ? "GET" : req.method;
  std::vector<std::string> allowed;
  for (const Route& route : routes_) {
    std::smatch matches;
    if (!std::regex_match(req.path, matches, route.pattern)) continue;
    if (route.method != method) {
      NoteAllowed(route.method, allowed);
      continue;
    }
    // The groups are iterators into req.path, so the path must not be changed while they are in
    // use.
    req.matches = std::move(matches);
    return Run(route, req, res);
  }
  // With GET and POST routes on a path, a DELETE gets 405 and "GET, HEAD, POST".
  res.status = allowed.empty() ? 404 : 405;
  if (!allowed.empty()) {
    std::string allow;
    for (const std::string& m : allowed) allow += (allow.empty() ? "" : ", ") + m;
    res.set_header("Allow", allow);
  }
  ErrorPage(req, res);
}

void Router::Run(const Route& route, Request& req, Response& res) const {
  try {
    route.handler(req, res);
    if (res.status >= 400 && res.body.empty()) ErrorPage(req, res);
  } catch (...) {
    // Drops whatever the handler had filled in before it threw.
    res = Response();
    if (exceptionHandler_) {
      exceptionHandler_(req, res, std::current_exception());
    } else {
      res.status = 500;
    }
  }
}

void Router::ErrorPage(const Request& req, Response& res) const {
  if (errorHandler_ && res.body.empty()) errorHandler_(req, res);
}

}  // namespace korvane_server
