// The bytes of answers as the HTTP layer frames them: a length or chunks,
// HEAD without a body, HTTP/1.0 kept alive only when asked and a streamed
// body there ending with the connection, framing headers of the handler's
// own never passed on.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "http/router.h"
#include "http/server.h"
#include "raw_http.h"

namespace korvane_server {
namespace {

// Answers without the headers every one carries (the date changes; the
// limits test checks them), so their framing is compared byte for byte.
std::string WithoutStandardHeaders(std::string bytes) {
  for (const char* name : {"Date", "X-Content-Type-Options", "Content-Security-Policy",
                           "X-Frame-Options", "Referrer-Policy"}) {
    // The leading line break ties the match to the start of a header line, so the same words
    // inside a value are left alone.
    const std::string field = std::string("\r\n") + name + ": ";
    for (std::size_t at; (at = bytes.find(field)) != std::string::npos;) {
      // Cuts from the line break before the field up to the one that ends it; `at + 2` skips the
      // first, which would otherwise be found again and erase nothing, looping forever. The inner
      // loop repeats the search, so several answers read from one connection are all stripped.
      bytes.erase(at, bytes.find("\r\n", at + 2) - at);
    }
  }
  return bytes;
}

class HttpWire : public ::testing::Test {
 protected:
  void SetUp() override {
    router_.Get("/plain", [](const Request&, Response& res) {
      res.set_content("abc", "text/plain");
      res.set_header("Connection", "upgrade");  // framing is the layer's, never a handler's
      res.set_header("Content-Length", "99");
    });
    router_.Get("/stream", [](const Request&, Response& res) {
      res.set_content("head\n", "text/plain");
      // The count is made per request, so every answer starts at piece 0, and it sits behind a
      // pointer so that copies of the callback share it.
      auto made = std::make_shared<int>(0);
      // The first call appends "piece 0" and returns kMore with the count at 1; the second appends
      // "piece 1" and returns kDone at 2, so the final step carries data too.
      res.stream = [made](std::string& out) {
        out += "piece " + std::to_string((*made)++) + "\n";
        return *made == 2 ? BodyStep::kDone : BodyStep::kMore;
      };
    });
    router_.Get("/refused", [](const Request&, Response& res) {
      res.status = 422;
      res.set_content("no", "text/plain");
    });
    server_ = std::make_unique<HttpServer>(
        [this](Request& req, Response& res) { router_.Dispatch(req, res); }, nullptr, HttpLimits{},
        2);
    // Port 0 lets the system pick a free port. It is stored before the thread starts, so a test
    // body can connect at once.
    port_ = server_->Listen("127.0.0.1", 0);
    thread_ = std::thread([this] { server_->Run(); });
  }
  void TearDown() override {
    // Stop has to come first: the join waits for Run to return.
    server_->Stop();
    thread_.join();
  }

  // What the server sends for `request` up to its close.
  std::string Exchange(const std::string& request) {
    // The request must lead the server to close, by its version or by "Connection: close";
    // otherwise the "(no close)" text fails the comparison.
    RawConnection c(port_);
    EXPECT_TRUE(c.Send(request));
    return WithoutStandardHeaders(c.ReadToClose().value_or("(no close)"));
  }

  Router router_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(HttpWire, EachKindOfAnswerIsFramedAsItsVersionReadsIt) {
  const std::string kPlainHead =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n";
  // Chunk sizes count the newline: "head\n" is 5 bytes and "piece 0\n" is 8. The content set
  // before streaming goes out as the first chunk.
  const struct {
    const char* name;
    std::string request;
    std::string answer;
  } cases[] = {
      {"1.1, closed as asked", "GET /plain HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       kPlainHead + "Connection: close\r\n\r\nabc"},
      {"1.0 closes by default", "GET /plain HTTP/1.0\r\n\r\n",
       kPlainHead + "Connection: close\r\n\r\nabc"},
      {"HEAD: the length, no body", "HEAD /plain HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       kPlainHead + "Connection: close\r\n\r\n"},
      {"1.1 streamed in chunks", "GET /stream HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n"
       "Connection: close\r\n\r\n5\r\nhead\n\r\n8\r\npiece 0\n\r\n8\r\npiece 1\n\r\n0\r\n\r\n"},
      {"HEAD of a stream: its head",
       "HEAD /stream HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n"
       "Connection: close\r\n\r\n"},
      {"1.0 streamed to the close", "GET /stream HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"
       "head\npiece 0\npiece 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Exchange(c.request), c.answer);
  }
}

TEST_F(HttpWire, KeptAliveAnswersFollowEachOtherOnOneConnection) {
  RawConnection c(port_);
  // All three requests go out in one send, and only the last asks for a close, which ends the
  // read.
  ASSERT_TRUE(
      c.Send("GET /plain HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
             "HEAD /plain HTTP/1.1\r\nHost: x\r\n\r\n"
             "GET /refused HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const auto all = c.ReadToClose();
  ASSERT_TRUE(all);
  const std::string plain = "Content-Type: text/plain\r\nContent-Length: 3\r\n";
  // The HEAD answer states length 3 but has no body, so the 422 status line must follow its blank
  // line directly.
  EXPECT_EQ(WithoutStandardHeaders(*all),
            "HTTP/1.1 200 OK\r\n" + plain + "Connection: keep-alive\r\n\r\nabc" +
                "HTTP/1.1 200 OK\r\n" + plain + "\r\n" +
                "HTTP/1.1 422 Unprocessable Entity\r\nContent-Type: text/plain\r\n"
                "Content-Length: 2\r\nConnection: close\r\n\r\nno");
}

}  // namespace
}  // namespace korvane_server
