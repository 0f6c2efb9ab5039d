// Pages for the statuses answered without a route (413 for a body over the
// limit, 404, 405, 400 for a broken request ...), and for a store that fails.
#include <exception>
#include <iostream>

#include "intake/text_encoding.h"
#include "web/installers.h"
#include "web/pages.h"
#include "web/route_parts.h"

namespace korvane_server {
namespace {

// Gives a body to answers that so far carry only a status, and turns an exception that reached the
// router into a 503 page. InstallErrorPages connects both paths: StatusPage runs as the error
// handler, StoreFailedPage as the exception handler. StatusPage leaves the status as it finds it
// and picks its wording by it, while StoreFailedPage sets the status itself.
void StatusPage(const AppSettings& settings, const Request& req, Response& res) {
  // An answer that already has a body keeps it; without this test the general text would replace a
  // route's own message.
  if (!res.body.empty()) return;
  const auto page = [&res](const std::string& title, const std::string& problem) {
    res.set_content(ProblemPage(res.status, title, problem), kHtml);
  };
  switch (res.status) {
    case 413:
      Refuse(res, 413,
             "The form is larger than " + std::to_string(settings.maxBodyBytes) + " bytes.");
      break;
    case 404:
      page("Not found", "Nothing is at " + ValidUtf8(req.path) + ".");
      break;
    case 405:
      // The sentence is built from the Allow header, so that header must be set before this
      // handler runs.
      page("Method not allowed",
           ValidUtf8(req.path) + " answers only " + res.get_header_value("Allow") + ".");
      break;
    case 414:
      page("Request line too long", "The request line is longer than this server reads.");
      break;
    case 431:
      page("Request headers too large",
           "The request's headers are longer or more than this server reads.");
      break;
    case 503:
      page("Server busy", "The server has too many connections open. Try again shortly.");
      break;
    default:
      page("Request failed", "The request could not be served.");
      break;
  }
}

void StoreFailedPage(Response& res, const std::exception_ptr& error) {
  std::string what = "unknown error";
  try {
    // An exception_ptr can be read only by throwing it again. Something not derived from
    // std::exception ends in the second catch and leaves "unknown error" in place.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  // The exception's text goes to the log alone; the page below has a fixed wording.
  std::cerr << "korvane-server: " << what << std::endl;
  res.status = 503;
  // A store that is away (the primary restarting, every connection taken)
  // is most often back within seconds.
  res.set_header("Retry-After", "5");
  res.set_content(ProblemPage(503, "Server error",
                              "The results store failed; nothing was stored. Try again later."),
                  kHtml);
}

}  // namespace

void InstallErrorPages(Router& router, const AppSettings& settings) {
  router.set_error_handler(
      [settings](const Request& req, Response& res) { StatusPage(settings, req, res); });
  router.set_exception_handler([](const Request&, Response& res, const std::exception_ptr& error) {
    StoreFailedPage(res, error);
  });
}

}  // namespace korvane_server
