// The results themselves: a post stored, a result's page, its JSON and the
// JSON list by id. A submission is decoded, checked and stored whole before
// anything is answered; every refusal answers a page naming the problem and
// leaves the store as it was.
#include <ctime>
#include <memory>
#include <utility>

#include "intake/field_table.h"
#include "intake/form_body.h"
#include "intake/submission.h"
#include "web/caching.h"
#include "web/installers.h"
#include "web/json.h"
#include "web/pages.h"
#include "web/route_parts.h"

namespace korvane_server {
namespace {

bool IsFormType(const std::string& type) {
  const std::string wanted = "application/x-www-form-urlencoded";
  if (type.size() < wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != wanted[i]) return false;
  }
  return type.size() == wanted.size() || type[wanted.size()] == ';' || type[wanted.size()] == ' ';
}

void ShowResult(Store& store, int64_t id, Response& res) {
  const auto result = store.Get(id, true);
  if (!result) {
    res.status = 404;
    res.set_content(
        ProblemPage(404, "No such result", "No result " + std::to_string(id) + " is stored."),
        kHtml);
    return;
  }
  res.set_content(ComparisonPage(*result, store.StandingsOf(result->submission)), kHtml);
}

// The time of receipt `seconds` before `now`, both "YYYY-MM-DDTHH:MM:SSZ".
std::string SecondsBefore(const std::string& now, int seconds) {
  std::tm tm{};
  if (strptime(now.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm) == nullptr) return std::string();
  const std::time_t then = timegm(&tm) - seconds;
  gmtime_r(&then, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

void PostResults(Store& store, PostBudget& budget, const AppSettings& settings, const Request& req,
                 const std::string& body, Response& res) {
  // Every post takes from its address's budget, a refused one too: valid
  // pages cost nothing to make, and neither do broken ones.
  if (const auto wait = budget.Take(req.remote_addr, PostBudget::Clock::now())) {
    res.set_header("Retry-After", std::to_string(*wait));
    Refuse(res, 429,
           "This address has sent more results than the server takes from one machine in a "
           "while. Try again in " +
               std::to_string(*wait) + (*wait == 1 ? " second." : " seconds."));
    return;
  }
  if (!IsFormType(req.get_header_value("Content-Type"))) {
    Refuse(res, 415, "The results must be posted as a form (application/x-www-form-urlencoded).");
    return;
  }
  FormBody form = ParseFormBody(body, MaxFormFields());
  if (!form.error.empty()) {
    Refuse(res, 400, "The form is malformed: " + form.error + ".");
    return;
  }
  auto read = ReadSubmission(std::move(form.fields), settings.checksumMask);
  if (const auto* refusal = std::get_if<Refusal>(&read)) {
    Refuse(res, refusal->status, refusal->problem);
    return;
  }
  // Post/Redirect/Get: the answer sends the browser to the result's own
  // address, so a reload is a plain GET; the same page posted again is
  // stored once and sent to the same address.
  // A post repeating a result stored lately (its facts and every figure,
  // whatever its time stamp) is sent to that one as well.
  Submission& submission = std::get<Submission>(read);
  const std::string now = settings.now();
  if (settings.repeatWindowSeconds > 0) {
    submission.repeatSince = SecondsBefore(now, settings.repeatWindowSeconds);
  }
  const int64_t id = store.Add(submission, now);
  const std::string link = "/results/" + std::to_string(id);
  res.status = 303;
  res.set_header("Location", link);
  res.set_content(StoredPage(link), kHtml);
}

void ShowResultRoute(Store& store, const Request& req, Response& res) {
  const auto id = CanonicalIdOf(req.matches[1]);
  if (!id) {
    res.status = 404;
    res.set_content(ProblemPage(404, "No such result", "A result is named by its number."), kHtml);
    return;
  }
  ShowResult(store, *id, res);
}

void ResultListJsonRoute(Store& store, const Request& req, Response& res) {
  int64_t after = 0;
  int limit = kDefaultPage;
  if (req.has_param("after")) {
    const auto n = IdOf(req.get_param_value("after"));
    if (!n) {
      res.status = 400;
      res.set_content(JsonError("after must be a result id"), kJson);
      return;
    }
    after = *n;
  }
  if (req.has_param("limit")) {
    const auto n = IdOf(req.get_param_value("limit"));
    if (!n || *n < 1 || *n > kMaxPage) {
      res.status = 400;
      res.set_content(JsonError("limit must be 1 to " + std::to_string(kMaxPage)), kJson);
      return;
    }
    limit = static_cast<int>(*n);
  }
  res.set_content(ResultListJson(store.List(after, limit), limit), kJson);
}

void ResultJsonRoute(Store& store, const std::string& publicUrl, const Request& req,
                     Response& res) {
  const auto id = CanonicalIdOf(req.matches[1]);
  const auto result = id ? store.Get(*id, true) : std::nullopt;
  if (!result) {
    res.status = 404;
    res.set_content(JsonError("no such result"), kJson);
    return;
  }
  res.set_content(
      ResultDetailJson(*result, store.StandingsOf(result->submission), BaseUrl(publicUrl, req)),
      kJson);
}

}  // namespace

void InstallResultRoutes(Router& router, Store& store, const AppSettings& settings) {
  auto budget = std::make_shared<PostBudget>(settings.postRate);
  router.Post("/Offline.asp", Cached(kNoStore, false,
                                     [&store, budget, settings](const Request& req, Response& res) {
                                       PostResults(store, *budget, settings, req, req.body, res);
                                     }));
  router.Get(R"(/results/([^/]+))",
             Cached(kAMinute, true, [&store](const Request& req, Response& res) {
               ShowResultRoute(store, req, res);
             }));
  router.Get("/api/results", Cached(kBriefly, false, [&store](const Request& req, Response& res) {
               ResultListJsonRoute(store, req, res);
             }));
  router.Get(R"(/api/results/([^/]+))",
             Cached(kAMinute, true,
                    [&store, publicUrl = settings.publicUrl](const Request& req, Response& res) {
                      ResultJsonRoute(store, publicUrl, req, res);
                    }));
}

}  // namespace korvane_server
