// Routes. A submission is decoded, checked and stored whole before anything
// is answered; every refusal answers a page naming the problem and leaves
// the store as it was.
#include "app.h"

#include <ctime>
#include <iostream>

#include "field_table.h"
#include "json.h"
#include "pages.h"
#include "text_encoding.h"

namespace korvane_server {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json";
constexpr int kDefaultPage = 50;
constexpr int kMaxPage = 500;

void Refuse(Response& res, int status, const std::string& problem) {
  res.status = status;
  res.set_content(ProblemPage(status, "Results not accepted", problem + " Nothing was stored."),
                  kHtml);
}

bool IsFormType(const std::string& type) {
  const std::string wanted = "application/x-www-form-urlencoded";
  if (type.size() < wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != wanted[i]) return false;
  }
  return type.size() == wanted.size() || type[wanted.size()] == ';' || type[wanted.size()] == ' ';
}

std::optional<int64_t> IdOf(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t id = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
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

void PostResults(Store& store, const AppSettings& settings, const Request& req,
                 const std::string& body, Response& res) {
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
  const int64_t id = store.Add(std::get<Submission>(read), settings.now());
  const std::string link = "/results/" + std::to_string(id);
  res.status = 303;
  res.set_header("Location", link);
  res.set_content(StoredPage(link), kHtml);
}

}  // namespace

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

void InstallRoutes(Router& server, Store& store, const AppSettings& settings) {
  server.Post("/Offline.asp", [&store, settings](const Request& req, Response& res) {
    PostResults(store, settings, req, req.body, res);
  });

  server.Get(R"(/results/([^/]+))", [&store](const Request& req, Response& res) {
    const auto id = IdOf(req.matches[1]);
    if (!id) {
      res.status = 404;
      res.set_content(ProblemPage(404, "No such result", "A result is named by its number."),
                      kHtml);
      return;
    }
    ShowResult(store, *id, res);
  });

  server.Get("/api/results", [&store](const Request& req, Response& res) {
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
  });

  server.Get(R"(/api/results/([^/]+))", [&store](const Request& req, Response& res) {
    const auto id = IdOf(req.matches[1]);
    const auto result = id ? store.Get(*id, false) : std::nullopt;
    if (!result) {
      res.status = 404;
      res.set_content(JsonError("no such result"), kJson);
      return;
    }
    res.set_content(ResultJson(*result), kJson);
  });

  server.Get("/", [&store](const Request&, Response& res) {
    res.set_content(IndexPage(store.Count()), kHtml);
  });

  // Pages for the statuses the HTTP layer answers by itself (413 for a body
  // over the limit, 404, 405, 400 for a broken request), and for a store failure.
  server.set_error_handler([settings](const Request& req, Response& res) {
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
  });
  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::cerr << "korvane-server: " << what << std::endl;
    res.status = 503;
    res.set_content(ProblemPage(503, "Server error",
                                "The results store failed; nothing was stored. Try again later."),
                    kHtml);
  });
}

}  // namespace korvane_server
