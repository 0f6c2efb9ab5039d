// Routes by method and path pattern; answers 404 for a path no route takes
// and 405 with Allow for a method the path's routes do not take. HEAD is
// served by the GET route, without the body.
#pragma once

#include <exception>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "http/message.h"

namespace korvane_server {

class Router {
 public:
  using Handler = std::function<void(const Request&, Response&)>;
  // Fills in the page of a status the router or the HTTP layer answered by
  // itself (res.status set, body empty).
  using ErrorHandler = std::function<void(const Request&, Response&)>;
  // Answers a request whose handler threw.
  using ExceptionHandler = std::function<void(const Request&, Response&, std::exception_ptr)>;

  // `pattern` matches the whole decoded path; its groups land in req.matches.
  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  void Add(const std::string& method, const std::string& pattern, Handler handler);
  void set_error_handler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
  void set_exception_handler(ExceptionHandler handler) { exceptionHandler_ = std::move(handler); }

  // Runs the route for `req` (its path and params already split) into `res`.
  void Dispatch(Request& req, Response& res) const;
  // A status answered without a route (a malformed request, a limit): the
  // error page for it.
  void ErrorPage(const Request& req, Response& res) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };
  // The route's handler, and the page of a failure it answers.
  void Run(const Route& route, Request& req, Response& res) const;

  std::vector<Route> routes_;
  ErrorHandler errorHandler_;
  ExceptionHandler exceptionHandler_;
};

}  // namespace korvane_server
