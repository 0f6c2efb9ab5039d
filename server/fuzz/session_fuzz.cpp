// The whole request path as a client drives it: the input's bytes are sent on
// one connection to a server in this process (Session under small limits,
// the router, the form and submission readers, a streamed answer), then the
// client stops sending and reads until the server closes. Whatever was sent,
// the server must close the connection and everything it answered must be a
// well-formed sequence of HTTP/1.1 answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "intake/checksum.h"
#include "intake/form_body.h"
#include "fuzz_check.h"
#include "http/server.h"
#include "http/router.h"
#include "intake/submission.h"

namespace {

using namespace korvane_server;
namespace http = boost::beast::http;

constexpr std::size_t kMaxBody = 4096;
constexpr std::size_t kMaxFields = 16;

void MarkHead(const Request& req, Response& res) {
  if (req.method == "HEAD") res.set_header("X-Fuzz-Head", "1");
}

Router& Routes() {
  static Router* router = [] {
    auto* r = new Router();
    r->Get("/", [](const Request& req, Response& res) {
      FUZZ_CHECK(req.headers.size() <= kMaxFields);
      res.set_content("front " + req.get_param_value("q"), "text/plain");
      MarkHead(req, res);
    });
    r->Get(R"(/results/([^/]+))", [](const Request& req, Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
      MarkHead(req, res);
    });
    r->Post("/Offline.asp", [](const Request& req, Response& res) {
      FUZZ_CHECK(req.body.size() <= kMaxBody);
      FormBody form = ParseFormBody(req.body, 1000);
      if (!form.error.empty()) {
        res.status = 400;
        return;
      }
      const auto read = ReadSubmission(std::move(form.fields), kDefaultChecksumMask);
      res.status = std::holds_alternative<Submission>(read) ? 303 : std::get<Refusal>(read).status;
      res.set_content("posted", "text/plain");
    });
    r->Get("/stream", [](const Request& req, Response& res) {
      res.set_content("first;", "text/plain");
      MarkHead(req, res);
      auto left = std::make_shared<int>(3);
      res.stream = [left](std::string& out) {
        out += "piece;";
        return --*left > 0 ? BodyStep::kMore : BodyStep::kDone;
      };
    });
    r->set_error_handler([](const Request& req, Response& res) {
      if (res.body.empty()) res.set_content("problem", "text/plain");
      MarkHead(req, res);
    });
    return r;
  }();
  return *router;
}

// Each input is a connection of its own, and the side that closes first (the
// client, done sending) keeps its address and port in TIME_WAIT for a minute:
// from one address, a long run of several jobs uses up the loopback ports
// and connect fails, which is the harness and not the server. The clients
// take turns over 127.0.0.1 to 127.0.0.64, each with the whole port range.
constexpr int kClientAddresses = 64;

in_addr ClientAddress(int i) {
  in_addr a{};
  a.s_addr = htonl(INADDR_LOOPBACK + static_cast<uint32_t>(i % kClientAddresses));
  return a;
}

int ServerPort() {
  static const int port = [] {
    HttpLimits limits;
    limits.maxLineBytes = 256;
    limits.maxHeadBytes = 1024;
    limits.maxHeaderFields = kMaxFields;
    limits.maxBodyBytes = kMaxBody;
    limits.headerTimeout = std::chrono::milliseconds(3000);
    limits.requestTimeout = std::chrono::milliseconds(3000);
    limits.idleTimeout = std::chrono::milliseconds(3000);
    // Every client address is a trusted proxy, so that an input takes the
    // same path whichever address its connection comes from.
    for (int i = 0; i < kClientAddresses; ++i) {
      limits.trustedProxies.push_back(inet_ntoa(ClientAddress(i)));
    }
    Router& routes = Routes();
    auto* server = new HttpServer(
        [&routes](Request& req, Response& res) { routes.Dispatch(req, res); },
        [&routes](const Request& req, Response& res) { routes.ErrorPage(req, res); }, limits, 2);
    const int p = server->Listen("127.0.0.1", 0);
    std::thread([server] { server->Run(); }).detach();
    return p;
  }();
  return port;
}

// A connection to the server from the next client address; one whose ports
// are all waiting gives way to the next. -1 when every address failed.
int Connect() {
  static int next = 0;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(ServerPort()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int tries = 0; tries < kClientAddresses; ++tries) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    FUZZ_CHECK(fd >= 0);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The port is chosen at connect, where the kernel may reuse one that is
    // in use towards another peer, rather than at bind.
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr = ClientAddress(next++);
    next %= kClientAddresses;
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
      return fd;
    }
    // libFuzzer's timer may interrupt a connect: the next address is tried
    // without a word.
    if (errno != EINTR) {
      std::fprintf(stderr, "harness: connect from %s: %s\n", inet_ntoa(from.sin_addr),
                   std::strerror(errno));
    }
    close(fd);
  }
  return -1;
}

// Sends everything (or as much as the server takes before it closes), stops
// sending, and reads to the end. False when the server did not close within
// the bound.
bool Exchange(const std::string& request, std::string& answer) {
  const int fd = Connect();
  FUZZ_CHECK(fd >= 0);
  std::size_t sent = 0;
  // The server's own deadlines are 3 s; far beyond them, so that a fuzzer
  // at the lowest priority on a busy machine does not take a late close
  // for none.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  bool reading = true;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
    // libFuzzer's timer (SIGALRM, for -timeout) interrupts calls that wait.
    if (poll(&p, 1, 100) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p.revents & POLLOUT) {
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n <= 0) sent = request.size();  // the server closed: nothing more goes
      if (sent == request.size()) shutdown(fd, SHUT_WR);
    }
    if (request.empty() && sent == 0) {
      shutdown(fd, SHUT_WR);
      sent = 1;
    }
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[16384];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        reading = false;
        break;
      }
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return !reading;
}

// Every answer: a status line, framing a reader can follow, and a body as
// framed; the last may run to the close (a streamed answer to HTTP/1.0).
void CheckAnswers(const std::string& bytes) {
  // KORVANE_FUZZ_SHOW: the answers are printed (to look at a finding).
  static const bool show = std::getenv("KORVANE_FUZZ_SHOW") != nullptr;
  if (show) std::fprintf(stderr, "answers:\n%s\n", bytes.c_str());
  std::size_t at = 0;
  while (at < bytes.size()) {
    // An answer to HEAD has the head of the GET answer and no body: the
    // routes mark theirs, so the reader knows to expect none.
    bool toHead = false;
    {
      http::response_parser<http::empty_body> head;
      head.eager(false);
      boost::beast::error_code ec;
      head.put(boost::asio::buffer(bytes.data() + at, bytes.size() - at), ec);
      FUZZ_CHECK(head.is_header_done());
      toHead = head.get().count("X-Fuzz-Head") > 0;
    }
    http::response_parser<http::string_body> parser;
    parser.skip(toHead);
    parser.body_limit(1 << 20);
    parser.eager(true);
    boost::beast::error_code ec;
    const std::size_t used =
        parser.put(boost::asio::buffer(bytes.data() + at, bytes.size() - at), ec);
    if ((ec == http::error::need_more || !ec) && !parser.is_done() && parser.is_header_done()) {
      // A body that runs to the close (no length, no chunks): the rest of it.
      FUZZ_CHECK(at + used == bytes.size());
      parser.put_eof(ec);
      FUZZ_CHECK(!ec && parser.is_done());
      return;
    }
    FUZZ_CHECK(!ec);
    FUZZ_CHECK(parser.is_done());
    FUZZ_CHECK(used > 0);
    const auto& res = parser.get();
    FUZZ_CHECK(res.version() == 11);
    const unsigned status = res.result_int();
    FUZZ_CHECK(status >= 100 && status <= 599);
    at += used;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string request(reinterpret_cast<const char*>(data), size);
  std::string answer;
  FUZZ_CHECK(Exchange(request, answer));
  CheckAnswers(answer);
  return 0;
}
