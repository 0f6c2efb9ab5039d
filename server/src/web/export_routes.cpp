// Exports: a search's whole list as CSV.
#include <memory>
#include <utility>

#include "web/csv.h"
#include "web/caching.h"
#include "web/installers.h"
#include "web/route_parts.h"

namespace korvane_server {
namespace {

// The whole list as one CSV, streamed: the first page is read here, so a
// bad filter still answers 400, and each further page of the keyset order
// is read once the one before is written. A store that fails midway cuts
// the download off.
void CsvRoute(Store& store, const std::string& publicUrl, const Request& req, Response& res) {
  ListParse parse = ParseListRequest(req.params);
  if (!parse.problem.empty()) {
    res.status = 400;
    res.set_content(parse.problem + "\n", "text/plain; charset=utf-8");
    return;
  }
  auto request = std::make_shared<ListRequest>(parse.request);
  request->limit = kMaxListLimit;
  if (request->before) {  // the whole list, not the part before a page
    request->before = false;
    request->after.reset();
  }
  const ListPage first = ReadList(store, *request, false);
  if (!first.problem.empty()) {
    res.status = 400;
    res.set_content(first.problem + "\n", "text/plain; charset=utf-8");
    return;
  }
  const std::string base = BaseUrl(publicUrl, req);
  std::string csv = CsvHead();
  for (const FoundResult& r : first.view.results) csv += CsvLine(r.result, base);
  res.set_header("Content-Disposition", "attachment; filename=\"korvane-results.csv\"");
  res.set_content(std::move(csv), "text/csv; charset=utf-8");
  const auto Continue = [request](const ListPage& page) {
    request->after = page.view.results.back().Cursor();
  };
  if (!first.view.more) return;  // one page: answered whole, with its length
  Continue(first);
  res.stream = [&store, request, base, Continue](std::string& out) {
    const ListPage page = ReadList(store, *request, false);
    if (!page.problem.empty()) return BodyStep::kFailed;
    for (const FoundResult& r : page.view.results) out += CsvLine(r.result, base);
    if (!page.view.more) return BodyStep::kDone;
    Continue(page);
    return BodyStep::kMore;
  };
}

}  // namespace

void InstallExportRoutes(Router& router, Store& store, const AppSettings& settings) {
  router.Get("/search.csv",
             Cached(kBriefly, false,
                    [&store, publicUrl = settings.publicUrl](const Request& req, Response& res) {
                      CsvRoute(store, publicUrl, req, res);
                    }));
}

}  // namespace korvane_server
