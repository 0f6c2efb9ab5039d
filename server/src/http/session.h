// One connection as a small state machine on an Asio strand: wait for a
// request's first byte, read its head under HeadScan's limits and its
// deadline, read its body under the body limit, hand the whole request to a
// worker, write the answer, and go round again (pipelined requests are
// already in the buffer, and are answered in order). Deadlines are
// absolute: bytes that trickle in do not extend them.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/head_scan.h"
#include "http/server_state.h"
#include "http/wire.h"

namespace korvane_server {

// After a refusal the server stops reading requests but keeps reading (and
// dropping) what the client still sends for a moment, so that closing does
// not reset the connection before the client has read the answer (most
// clients send a whole body before they read).
constexpr auto kLingerTime = std::chrono::seconds(3);
constexpr std::size_t kLingerBytes = std::size_t{32} << 20;
constexpr std::size_t kReadChunk = std::size_t{16} << 10;

class Session : public std::enable_shared_from_this<Session> {
  using tcp = boost::asio::ip::tcp;
  using Clock = std::chrono::steady_clock;
  using error_code = boost::beast::error_code;

 public:
  Session(HttpServer::State& server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)) {}
  ~Session() {
    if (admitted_) server_.Release(this, address_);
  }
  // One socket and one place in the server's counts: a copy would close
  // the one and release the other twice.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Start();

  // A connection over a cap: a short answer, then closed.
  void RefuseBusy();

  // The server stops: a connection waiting for (or in the middle of) a
  // request is closed; one whose request is being handled closes once answered.
  void Shutdown();

 private:
  enum class Phase { kWaiting, kReading, kHandling, kWriting, kLingering, kClosed };

  const HttpLimits& Limits() const { return server_.limits; }

  std::string_view Buffered() const;

  void NextRequest(bool first);

  // `arrived`: the bytes new in the buffer since the last call.
  void Parse(std::string_view arrived);
  // The buffered bytes through the parser: 0 while it wants more or once
  // the request is whole, a status to refuse it with, or kContinueDue when
  // the client waits for 100 Continue before it sends the body.
  static constexpr int kContinueDue = -1;
  int PutBuffered();

  // The request line as it came, for the log of a request whose head is
  // never read whole (the parser takes the line out of the buffer).
  void KeepFirstLine(std::string_view arrived);

  // What the parser lets through but a server must not guess at: Content-Length
  // given twice (even with one value) or as a list, a transfer coding other
  // than a last chunked (400) or one before it (501), and a Host missing from
  // an HTTP/1.1 request, given twice or malformed (400).
  int CheckFraming() const;

  bool ExpectsContinue() const;

  void SendContinue();

  void ReadMore();

  void OnRead(error_code ec, std::size_t n);

  void Handle();

  // The client and scheme the request comes with (ClientOf), into `req`.
  void NameClient(Request& req);

  void Answer(const Request& req, Response res, bool keepAlive, bool http10);

  // A streamed answer: the head and what the handler made already, then one
  // piece at a time, each made on a worker and written under the answer
  // deadline; a client that stops reading is dropped when it passes.
  void StartStream(const Request& req, Response res, bool keepAlive, bool http10);

  void WritePiece(bool keepAlive, BodyStep step, const std::shared_ptr<std::string>& piece);

  void NextPiece(bool keepAlive);

  // Logs the streamed answer once, as far as it went, and lets go of its maker.
  void EndStream(bool whole);

  void WriteStreamHead(const Response& res, bool keepAlive, bool http10);
  // The whole answer in answer_.
  void Write(bool keepAlive);
  // After an answer's last byte: the next request, a linger or the close.
  void Written(error_code ec, bool keepAlive);

  // A request the layer refuses by itself (a limit, malformed framing): the
  // error page for the status, then the connection is closed, since what
  // follows in the stream cannot be trusted to start a request.
  void RefuseRequest(int status);

  void Refuse(Response res);

  void LogAbandoned(int status = 0);

  // Half-closes and drops what still comes, for a short while, then closes.
  void Linger();

  void LingerRead();

  void Close();

  HttpServer::State& server_;
  boost::beast::tcp_stream stream_;
  std::string address_;
  std::string forwarded_;
  bool admitted_ = false;
  Phase phase_ = Phase::kWaiting;
  boost::beast::flat_buffer buffer_{Limits().maxHeadBytes + 2 * kReadChunk};
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::optional<HeadScan> scan_;
  Clock::time_point waitUntil_, headDeadline_, requestDeadline_, lingerUntil_;
  bool continueSent_ = false;
  std::string firstLine_;
  bool firstLineDone_ = false;
  bool lingerAfterWrite_ = false;
  std::size_t lingered_ = 0;
  std::optional<WholeAnswer> answer_;  // being written
  // A streamed answer's head and its serializer, while it is sent.
  std::optional<StreamHead> streamHead_;
  std::optional<boost::beast::http::response_serializer<boost::beast::http::empty_body>>
      streamSerializer_;
  BodyWriter streamed_;  // the body being streamed, until it ends
  bool chunked_ = false;
  AccessRecord streamRecord_;
};

}  // namespace korvane_server
