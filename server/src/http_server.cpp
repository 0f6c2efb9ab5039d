// Connections as small state machines on Asio strands: wait for a request's
// first byte, read its head under HeadScan's limits and its deadline, read
// its body under the body limit, hand the whole request to a worker, write
// the answer, and go round again (pipelined requests are already in the
// buffer, and are answered in order). Deadlines are absolute: bytes that
// trickle in do not extend them.
#include "http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "header_scan.h"

namespace korvane_server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// After a refusal the server stops reading requests but keeps reading (and
// dropping) what the client still sends for a moment, so that closing does
// not reset the connection before the client has read the answer (most
// clients send a whole body before they read).
constexpr auto kLingerTime = std::chrono::seconds(3);
constexpr std::size_t kLingerBytes = 32 << 20;
constexpr std::size_t kReadChunk = 16 * 1024;

class Session;

}  // namespace

struct HttpServer::State {
  State(const Router& r, HttpLimits l, int workerCount, AccessLog accessLog)
      : router(r),
        limits(std::move(l)),
        log(std::move(accessLog)),
        workers(static_cast<std::size_t>(std::max(1, workerCount))) {}

  const Router& router;
  const HttpLimits limits;
  const AccessLog log;
  net::io_context io;
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::steady_timer> acceptRetry;
  net::thread_pool workers;

  mutable std::mutex mutex;  // guards what follows
  std::size_t open = 0;
  std::map<std::string, std::size_t> perAddress;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;

  bool Trusted(const std::string& address) const {
    return std::find(limits.trustedProxies.begin(), limits.trustedProxies.end(), address) !=
           limits.trustedProxies.end();
  }
  // Counts a new connection in, or answers false when a cap is reached.
  bool Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping || open >= limits.maxConnections) return false;
    std::size_t& mine = perAddress[address];
    if (limits.maxConnectionsPerAddress != 0 && mine >= limits.maxConnectionsPerAddress &&
        !Trusted(address)) {
      if (mine == 0) perAddress.erase(address);
      return false;
    }
    ++mine;
    ++open;
    return true;
  }
  void Release(Session* session, const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    sessions.erase(session);
    --open;
    const auto it = perAddress.find(address);
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  }
  void Log(const AccessRecord& record) const {
    if (log) log(record);
  }

  void Accept();
  void OnAccept(beast::error_code ec, tcp::socket socket);
};

namespace {

// The method and decoded path of a request whose head could not be read, as
// far as its first line shows them, for the log.
void WordsOfFirstLine(std::string_view bytes, std::string& method, std::string& path) {
  const std::size_t end = std::min(bytes.find('\n'), std::min<std::size_t>(bytes.size(), 8192));
  const std::string_view line = bytes.substr(0, end);
  const std::size_t space = line.find(' ');
  method = std::string(line.substr(0, space));
  if (space == std::string_view::npos) return;
  std::string_view target = line.substr(space + 1);
  target = target.substr(0, target.find(' '));
  std::multimap<std::string, std::string> params;
  SplitTarget(std::string(target), path, params);
}

// The client a trusted proxy names: the last address of X-Forwarded-For,
// the one the proxy itself saw.
std::string ForwardedFor(const std::string& header) {
  const std::size_t comma = header.rfind(',');
  std::string last = comma == std::string::npos ? header : header.substr(comma + 1);
  const auto notBlank = [](char c) { return c != ' ' && c != '\t'; };
  last.erase(last.begin(), std::find_if(last.begin(), last.end(), notBlank));
  last.erase(std::find_if(last.rbegin(), last.rend(), notBlank).base(), last.end());
  return last;
}

// The head of an answer and, but for HEAD, its body. A streamed answer is
// chunked on HTTP/1.1; HTTP/1.0 knows no chunks, so there it ends when the
// connection closes.
std::string Serialize(const Response& res, bool head, bool keepAlive, bool http10) {
  std::string out =
      "HTTP/1.1 " + std::to_string(res.status) + " " + StatusText(res.status) + "\r\n";
  for (const auto& [name, value] : res.headers) {
    if (strcasecmp(name.c_str(), "Content-Length") == 0 ||
        strcasecmp(name.c_str(), "Transfer-Encoding") == 0 ||
        strcasecmp(name.c_str(), "Connection") == 0) {
      continue;
    }
    out += name + ": " + value + "\r\n";
  }
  if (!res.stream) {
    out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  } else if (!http10) {
    out += "Transfer-Encoding: chunked\r\n";
  }
  if (!keepAlive) {
    out += "Connection: close\r\n";
  } else if (http10) {
    out += "Connection: keep-alive\r\n";
  }
  out += "\r\n";
  if (!head && !res.stream) out += res.body;
  return out;
}

// One piece of a streamed body as it goes on the wire.
void AppendChunk(std::string& out, const std::string& piece, bool chunked) {
  if (piece.empty()) return;
  if (!chunked) {
    out += piece;
    return;
  }
  char size[20];
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  out += size;
  out += piece;
  out += "\r\n";
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer::State& server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)) {}
  ~Session() {
    if (admitted_) server_.Release(this, address_);
  }

  void Start() {
    admitted_ = true;
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
      self->stream_.socket().set_option(tcp::no_delay(true));
      self->NextRequest(true);
    });
  }

  // A connection over a cap: a short answer, then closed.
  void RefuseBusy() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
      Response res;
      res.status = 503;
      res.set_header("Retry-After", "5");
      self->Refuse(std::move(res));
    });
  }

  // The server stops: a connection waiting for (or in the middle of) a
  // request is closed; one whose request is being handled closes once answered.
  void Shutdown() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
      if (self->phase_ == Phase::kWaiting || self->phase_ == Phase::kReading) {
        if (self->phase_ == Phase::kReading) self->LogAbandoned();
        self->phase_ = Phase::kClosed;
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        self->stream_.close();
      }
    });
  }

 private:
  enum class Phase { kWaiting, kReading, kHandling, kWriting, kLingering, kClosed };

  const HttpLimits& Limits() const { return server_.limits; }

  std::string_view Buffered() const {
    const auto data = buffer_.data();
    return std::string_view(static_cast<const char*>(data.data()), data.size());
  }

  void NextRequest(bool first) {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(Limits().maxHeadBytes + 2));
    parser_->body_limit(Limits().maxBodyBytes);
    parser_->eager(false);
    scan_.emplace(
        HeadLimits{Limits().maxLineBytes, Limits().maxHeadBytes, Limits().maxHeaderFields});
    phase_ = Phase::kWaiting;
    waitUntil_ = Clock::now() + (first ? Limits().headerTimeout : Limits().idleTimeout);
    continueSent_ = false;
    firstLine_.clear();
    firstLineDone_ = false;
    Parse(Buffered());  // what came after the last request, pipelined
  }

  // `arrived`: the bytes new in the buffer since the last call.
  void Parse(std::string_view arrived) {
    if (phase_ == Phase::kWaiting && buffer_.size() > 0) {
      phase_ = Phase::kReading;
      const auto now = Clock::now();
      headDeadline_ = now + std::min(Limits().headerTimeout, Limits().requestTimeout);
      requestDeadline_ = now + Limits().requestTimeout;
    }
    KeepFirstLine(arrived);
    if (!scan_->Ended()) {
      if (const int status = scan_->Feed(arrived)) return RefuseRequest(status);
    }
    while (!parser_->is_done() && buffer_.size() > 0) {
      const bool headBefore = parser_->is_header_done();
      beast::error_code ec;
      const std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) break;
      if (ec == http::error::body_limit) return RefuseRequest(413);
      if (ec == http::error::header_limit) return RefuseRequest(431);
      if (ec) return RefuseRequest(400);
      if (!headBefore && parser_->is_header_done()) {
        if (const int status = CheckFraming()) return RefuseRequest(status);
        parser_->eager(true);
        if (!parser_->is_done() && !continueSent_ && ExpectsContinue()) return SendContinue();
      }
      if (used == 0) break;
    }
    if (parser_->is_done()) return Handle();
    ReadMore();
  }

  // The request line as it came, for the log of a request whose head is
  // never read whole (the parser takes the line out of the buffer).
  void KeepFirstLine(std::string_view arrived) {
    if (firstLineDone_) return;
    const std::size_t end = arrived.find('\n');
    const std::size_t room =
        Limits().maxLineBytes + 1 - std::min(firstLine_.size(), Limits().maxLineBytes + 1);
    firstLine_.append(arrived.substr(0, std::min(end, room)));
    firstLineDone_ = end != std::string_view::npos || firstLine_.size() > Limits().maxLineBytes;
  }

  // What the parser lets through but a server must not guess at: Content-Length
  // given twice (even with one value) or as a list, and a body framed by a
  // transfer coding other than chunked.
  int CheckFraming() const {
    const auto& head = parser_->get();
    std::size_t lengths = 0;
    for (const auto& field : head) {
      if (field.name() == http::field::content_length) {
        ++lengths;
        if (field.value().find(',') != beast::string_view::npos) return 400;
      }
    }
    if (lengths > 1) return 400;
    if (head.find(http::field::transfer_encoding) != head.end() && !parser_->chunked()) return 400;
    return 0;
  }

  bool ExpectsContinue() const {
    const auto& head = parser_->get();
    const auto it = head.find(http::field::expect);
    return it != head.end() && beast::iequals(it->value(), "100-continue") && head.version() >= 11;
  }

  void SendContinue() {
    continueSent_ = true;
    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    stream_.expires_at(requestDeadline_);
    net::async_write(stream_, net::buffer(kContinue),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->Close();
                       self->Parse(std::string_view());
                     });
  }

  void ReadMore() {
    if (phase_ == Phase::kClosed) return;
    if (buffer_.size() + kReadChunk > buffer_.max_size()) return RefuseRequest(431);
    const Clock::time_point deadline = phase_ == Phase::kWaiting   ? waitUntil_
                                       : parser_->is_header_done() ? requestDeadline_
                                                                   : headDeadline_;
    stream_.expires_at(deadline);
    stream_.async_read_some(
        buffer_.prepare(kReadChunk),
        [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
  }

  void OnRead(beast::error_code ec, std::size_t n) {
    if (phase_ == Phase::kClosed) return;
    buffer_.commit(n);
    const std::string_view arrived = Buffered().substr(buffer_.size() - n);
    if (ec) {
      // A request cut off by its deadline or by the client is logged as
      // unanswered; a connection that only waited closes quietly.
      if (phase_ == Phase::kReading) LogAbandoned(ec == beast::error::timeout ? 408 : 0);
      return Close();
    }
    Parse(arrived);
  }

  void Handle() {
    phase_ = Phase::kHandling;
    auto& message = parser_->get();
    auto req = std::make_shared<Request>();
    req->method = std::string(message.method_string());
    req->target = std::string(message.target());
    for (const auto& field : message) {
      req->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    req->body = std::move(message.body());
    SplitTarget(req->target, req->path, req->params);
    req->remote_addr = ClientAddress(*req);
    const bool keepAlive = message.keep_alive();
    const bool http10 = message.version() < 11;
    // The worker holds the I/O context open until its answer is posted back.
    net::post(server_.workers, [self = shared_from_this(), req, keepAlive, http10,
                                work = net::make_work_guard(server_.io)] {
      Response res;
      try {
        self->server_.router.Dispatch(*req, res);
      } catch (...) {
        res = Response();
        res.status = 500;
      }
      net::post(self->stream_.get_executor(),
                [self, req, keepAlive, http10, res = std::move(res)]() mutable {
                  self->Answer(*req, std::move(res), keepAlive, http10);
                });
    });
  }

  std::string ClientAddress(const Request& req) {
    forwarded_.clear();
    if (server_.Trusted(address_) && req.has_header("X-Forwarded-For")) {
      forwarded_ = ForwardedFor(req.get_header_value("X-Forwarded-For"));
    }
    return forwarded_.empty() ? address_ : forwarded_;
  }

  void Answer(const Request& req, Response res, bool keepAlive, bool http10) {
    if (phase_ == Phase::kClosed) return;
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      if (server_.stopping) keepAlive = false;
    }
    const bool head = req.method == "HEAD";
    if (res.stream && !head) return StartStream(req, std::move(res), keepAlive, http10);
    server_.Log(
        AccessRecord{address_, forwarded_, req.method, req.path, res.status, res.body.size()});
    out_ = Serialize(res, head, keepAlive, http10);
    Write(keepAlive);
  }

  // A streamed answer: the head and what the handler made already, then one
  // piece at a time, each made on a worker and written under the answer
  // deadline; a client that stops reading is dropped when it passes.
  void StartStream(const Request& req, Response res, bool keepAlive, bool http10) {
    if (http10) keepAlive = false;  // the end of the body is the end of the connection
    out_ = Serialize(res, false, keepAlive, http10);
    streamed_ = std::move(res.stream);
    chunked_ = !http10;
    streamRecord_ = AccessRecord{address_, forwarded_, req.method, req.path, res.status, 0};
    streamRecord_.bytes = res.body.size();
    AppendChunk(out_, res.body, chunked_);
    WriteStreamed(keepAlive, BodyStep::kMore);
  }

  void WriteStreamed(bool keepAlive, BodyStep step) {
    phase_ = Phase::kWriting;
    stream_.expires_after(Limits().requestTimeout);
    net::async_write(
        stream_, net::buffer(out_),
        [self = shared_from_this(), keepAlive, step](beast::error_code ec, std::size_t) {
          self->out_.clear();
          if (ec) return self->EndStream(false);
          if (step == BodyStep::kMore) return self->NextPiece(keepAlive);
          self->EndStream(true);
          if (keepAlive) return self->NextRequest(false);
          beast::error_code ignored;
          self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
          self->Close();
        });
  }

  void NextPiece(bool keepAlive) {
    net::post(server_.workers,
              [self = shared_from_this(), keepAlive, work = net::make_work_guard(server_.io)] {
                auto piece = std::make_shared<std::string>();
                BodyStep step = BodyStep::kFailed;
                try {
                  step = self->streamed_(*piece);
                } catch (...) {
                  step = BodyStep::kFailed;
                }
                net::post(self->stream_.get_executor(), [self, keepAlive, step, piece] {
                  if (self->phase_ == Phase::kClosed) return self->EndStream(false);
                  if (step == BodyStep::kFailed) {
                    // Cut off: no last chunk, and a reset rather than an orderly close,
                    // so that neither framing can pass for a complete body.
                    beast::error_code ignored;
                    self->stream_.socket().set_option(net::socket_base::linger(true, 0), ignored);
                    return self->EndStream(false);
                  }
                  self->streamRecord_.bytes += piece->size();
                  AppendChunk(self->out_, *piece, self->chunked_);
                  if (step == BodyStep::kDone && self->chunked_) self->out_ += "0\r\n\r\n";
                  self->WriteStreamed(keepAlive, step);
                });
              });
  }

  // Logs the streamed answer once, as far as it went, and lets go of its maker.
  void EndStream(bool whole) {
    if (!streamed_) return;
    if (!whole) Close();
    server_.Log(streamRecord_);
    streamed_ = nullptr;
  }

  void Write(bool keepAlive) {
    phase_ = Phase::kWriting;
    stream_.expires_after(Limits().requestTimeout);
    net::async_write(stream_, net::buffer(out_),
                     [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                       self->out_.clear();
                       if (ec) return self->Close();
                       if (keepAlive) return self->NextRequest(false);
                       if (self->lingerAfterWrite_) return self->Linger();
                       beast::error_code ignored;
                       self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                       self->Close();
                     });
  }

  // A request the layer refuses by itself (a limit, malformed framing): the
  // router's page for the status, then the connection is closed, since what
  // follows in the stream cannot be trusted to start a request.
  void RefuseRequest(int status) {
    Request req;
    if (parser_->is_header_done()) {
      req.method = std::string(parser_->get().method_string());
      SplitTarget(std::string(parser_->get().target()), req.path, req.params);
    } else {
      WordsOfFirstLine(firstLine_, req.method, req.path);
    }
    Response res;
    res.status = status;
    server_.router.ErrorPage(req, res);
    server_.Log(
        AccessRecord{address_, std::string(), req.method, req.path, status, res.body.size()});
    out_ = Serialize(res, false, false, false);
    buffer_.consume(buffer_.size());
    lingerAfterWrite_ = true;
    Write(false);
  }

  void Refuse(Response res) {
    Request req;
    server_.router.ErrorPage(req, res);
    server_.Log(AccessRecord{address_, std::string(), std::string(), std::string(), res.status,
                             res.body.size()});
    out_ = Serialize(res, false, false, false);
    lingerAfterWrite_ = true;
    Write(false);
  }

  void LogAbandoned(int status = 0) {
    std::string method, path;
    WordsOfFirstLine(firstLine_, method, path);
    server_.Log(AccessRecord{address_, std::string(), method, path, status, 0});
  }

  // Half-closes and drops what still comes, for a short while, then closes.
  void Linger() {
    phase_ = Phase::kLingering;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    lingerUntil_ = Clock::now() + kLingerTime;
    lingered_ = 0;
    LingerRead();
  }

  void LingerRead() {
    stream_.expires_at(lingerUntil_);
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->lingered_ += n;
                              if (ec || self->lingered_ > kLingerBytes) return self->Close();
                              self->LingerRead();
                            });
  }

  void Close() {
    phase_ = Phase::kClosed;
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

  HttpServer::State& server_;
  beast::tcp_stream stream_;
  std::string address_;
  std::string forwarded_;
  bool admitted_ = false;
  Phase phase_ = Phase::kWaiting;
  beast::flat_buffer buffer_{Limits().maxHeadBytes + 2 * kReadChunk};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<HeadScan> scan_;
  Clock::time_point waitUntil_, headDeadline_, requestDeadline_, lingerUntil_;
  bool continueSent_ = false;
  std::string firstLine_;
  bool firstLineDone_ = false;
  bool lingerAfterWrite_ = false;
  std::size_t lingered_ = 0;
  std::string out_;
  BodyWriter streamed_;  // the body being streamed, until it ends
  bool chunked_ = false;
  AccessRecord streamRecord_;
};

}  // namespace

void HttpServer::State::Accept() {
  acceptor->async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    OnAccept(ec, std::move(socket));
  });
}

void HttpServer::State::OnAccept(beast::error_code ec, tcp::socket socket) {
  if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
  if (ec) {
    // Out of descriptors or a like failure: try again shortly rather than spin.
    acceptRetry->expires_after(std::chrono::milliseconds(50));
    acceptRetry->async_wait([this](beast::error_code e) {
      if (!e && acceptor->is_open()) Accept();
    });
    return;
  }
  beast::error_code peerError;
  const auto peer = socket.remote_endpoint(peerError);
  std::string address = peerError ? std::string("?") : peer.address().to_string();
  if (address.rfind("::ffff:", 0) == 0 && address.find('.') != std::string::npos) {
    address = address.substr(7);  // an IPv4 client of a dual-stack socket
  }
  const bool admitted = Admit(address);
  auto session = std::make_shared<Session>(*this, std::move(socket), address);
  if (admitted) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      sessions[session.get()] = session;
    }
    session->Start();
  } else {
    session->RefuseBusy();
  }
  Accept();
}

HttpServer::HttpServer(const Router& router, HttpLimits limits, int workers, AccessLog log)
    : state_(std::make_shared<State>(router, std::move(limits), workers, std::move(log))) {}

HttpServer::~HttpServer() {
  Stop();
  state_->workers.join();
}

int HttpServer::Listen(const std::string& host, int port) {
  State& s = *state_;
  beast::error_code ec;
  const auto address = net::ip::make_address(host, ec);
  if (ec) throw std::runtime_error("not an address: " + host);
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  s.acceptor.emplace(s.io);
  s.acceptRetry.emplace(s.io);
  s.acceptor->open(endpoint.protocol(), ec);
  if (!ec) s.acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor->bind(endpoint, ec);
  if (!ec) s.acceptor->listen(s.limits.backlog, ec);
  if (ec) throw std::runtime_error(ec.message());
  return s.acceptor->local_endpoint().port();
}

void HttpServer::Run() {
  State& s = *state_;
  if (!s.acceptor) throw std::runtime_error("the server listens nowhere");
  net::post(s.io, [&s] {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.stopping) s.Accept();
  });
  // A few threads read and write every connection; handlers run on the workers.
  const unsigned ioThreads = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < ioThreads; ++i) threads.emplace_back([&s] { s.io.run(); });
  s.io.run();
  for (auto& t : threads) t.join();
}

void HttpServer::Stop() {
  auto s = state_;
  net::post(s->io, [s] {
    std::vector<std::shared_ptr<Session>> open;
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      if (s->stopping) return;
      s->stopping = true;
      for (const auto& [raw, weak] : s->sessions) {
        if (auto session = weak.lock()) open.push_back(std::move(session));
      }
    }
    beast::error_code ignored;
    if (s->acceptor) s->acceptor->close(ignored);
    if (s->acceptRetry) s->acceptRetry->cancel();
    for (const auto& session : open) session->Shutdown();
  });
}

std::size_t HttpServer::OpenConnections() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->open;
}

}  // namespace korvane_server
