// The routes' shared pieces.
#include "web/route_parts.h"

#include <cctype>

#include "web/pages.h"

namespace korvane_server {

void Refuse(Response& res, int status, const std::string& problem) {
  res.status = status;
  res.set_content(ProblemPage(status, "Results not accepted", problem + " Nothing was stored."),
                  kHtml);
}

std::optional<int64_t> IdOf(const std::string& text) {
  // Eighteen digits stay under int64_t's limit of about 9.2e18, so the loop below cannot overflow;
  // empty text is refused here, or it would read as 0.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t id = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

std::optional<int64_t> CanonicalIdOf(const std::string& text) {
  // The length test lets a lone "0" through, while "007", which IdOf reads as 7, is refused.
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  return IdOf(text);
}

std::string BaseUrl(const std::string& publicUrl, const Request& req) {
  if (req.scheme.empty()) return publicUrl;
  return req.scheme + publicUrl.substr(publicUrl.find(':'));
}

void NotFound(Response& res, const std::string& problem) {
  res.status = 404;
  res.set_content(ProblemPage(404, "Not found", problem), kHtml);
}

void BadRequest(Response& res, const std::string& problem) {
  res.status = 400;
  res.set_content(ProblemPage(400, "Request not understood", problem), kHtml);
}

ListPage ReadList(Store& store, const ListRequest& request, bool count) {
  ListPage page;
  ResolvedQuery resolved = ResolveQuery(store, request);
  // The view stays empty on a problem and the store is not searched, so a caller has to look at
  // `problem` first.
  if (!resolved.problem.empty()) {
    page.problem = resolved.problem;
    return page;
  }
  resolved.query.limit = request.limit + 1;
  std::vector<FoundResult>& rows = page.view.results;
  rows = store.Find(resolved.query);
  const bool extra = static_cast<int>(rows.size()) > request.limit;
  if (request.before) {
    // The row farthest back comes first.
    if (extra) rows.erase(rows.begin());
    page.view.earlier = extra;
    // A page read backwards starts from a row that lies after it, so a further page is known
    // without another read.
    page.view.more = true;
  } else {
    if (extra) rows.resize(static_cast<std::size_t>(request.limit));
    page.view.more = extra;
    page.view.earlier = request.after.has_value();
  }
  if (count) {
    const Store::ListCount n = store.CountMatching(resolved.query, kCountCap);
    page.view.count = n.count;
    page.view.moreThan = n.moreThan;
  }
  return page;
}

std::string NextPageLink(const std::string& path, const ListRequest& request,
                         const ListPage& page) {
  const auto& rows = page.view.results;
  // An empty page read backwards still has `more` set, and rows.back() below needs a row to make
  // the cursor from.
  if (!page.view.more || rows.empty()) return std::string();
  QueryParams p = ListParams(request);
  for (auto& param : CursorParams(request, rows.back())) p.insert(std::move(param));
  if (request.limit != 50) p.emplace("limit", std::to_string(request.limit));
  return path + QueryString(p);
}

}  // namespace korvane_server
