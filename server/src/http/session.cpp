// A connection's phases: reading, handing to a worker, writing, streaming,
// lingering after a refusal.
#include "http/session.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>

#include "http/forwarded.h"
#include "http/framing.h"
#include "http/gzip.h"
#include "http/standard_headers.h"
#include "http/wire.h"

namespace korvane_server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

}  // namespace

void Session::Start() {
  // Marks the connection as one that Admit counted, so the destructor releases it. RefuseBusy
  // leaves the mark unset, since a refused connection was never counted.
  admitted_ = true;
  // The accept handler does not run on this connection's strand, so the work is dispatched there.
  // The captured pointer keeps the session alive, as in the other callbacks.
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
    self->stream_.socket().set_option(tcp::no_delay(true));
    self->NextRequest(true);
  });
}

void Session::RefuseBusy() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
    Response res;
    res.status = 503;
    res.set_header("Retry-After", "5");
    self->Refuse(std::move(res));
  });
}

void Session::Shutdown() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
    // A request already with a worker is left alone: Answer reads the stopping flag and gives up
    // keep-alive.
    if (self->phase_ == Phase::kWaiting || self->phase_ == Phase::kReading) {
      // Logged while the phase is still kReading; the pending read then finds kClosed in OnRead
      // and does not log a second time.
      if (self->phase_ == Phase::kReading) self->LogAbandoned();
      self->phase_ = Phase::kClosed;
      beast::error_code ignored;
      self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      self->stream_.close();
    }
  });
}

std::string_view Session::Buffered() const {
  const auto data = buffer_.data();
  return std::string_view(static_cast<const char*>(data.data()), data.size());
}

void Session::NextRequest(bool first) {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(Limits().maxHeadBytes + 2));
  parser_->body_limit(Limits().maxBodyBytes);
  // Not eager, the parser stops at the end of the head, so PutBuffered can check the framing
  // before any of the body is parsed.
  parser_->eager(false);
  scan_.emplace(HeadLimits{Limits().maxLineBytes, Limits().maxHeadBytes, Limits().maxHeaderFields});
  phase_ = Phase::kWaiting;
  // A new connection has the header timeout to send its first byte; one kept alive after an answer
  // has the idle timeout.
  waitUntil_ = Clock::now() + (first ? Limits().headerTimeout : Limits().idleTimeout);
  continueSent_ = false;
  firstLine_.clear();
  firstLineDone_ = false;
  Parse(Buffered());  // what came after the last request, pipelined
}

void Session::Parse(std::string_view arrived) {
  // The first byte of a request starts both its clocks, once. Later bytes find the phase already
  // kReading and cannot move the deadlines, and the head's deadline is never later than the whole
  // request's.
  if (phase_ == Phase::kWaiting && buffer_.size() > 0) {
    phase_ = Phase::kReading;
    const auto now = Clock::now();
    headDeadline_ = now + std::min(Limits().headerTimeout, Limits().requestTimeout);
    requestDeadline_ = now + Limits().requestTimeout;
  }
  KeepFirstLine(arrived);
  // The scan must see each byte of the head once, so it is fed only what is new, and before the
  // parser consumes anything.
  if (!scan_->Ended()) {
    if (const int status = scan_->Feed(arrived)) return RefuseRequest(status);
  }
  const int put = PutBuffered();
  if (put == kContinueDue) return SendContinue();
  if (put != 0) return RefuseRequest(put);
  if (parser_->is_done()) return Handle();
  ReadMore();
}

int Session::PutBuffered() {
  // One put may stop at the end of the head although body bytes are buffered, so the loop goes
  // round again for them.
  while (!parser_->is_done() && buffer_.size() > 0) {
    const bool headBefore = parser_->is_header_done();
    beast::error_code ec;
    const std::size_t used = parser_->put(buffer_.data(), ec);
    buffer_.consume(used);
    // An incomplete element stays in the buffer and is offered again together with the next read.
    if (ec == http::error::need_more) break;
    if (ec == http::error::body_limit) return 413;
    if (ec == http::error::header_limit) return 431;
    if (ec) return 400;
    // True only in the round that completes the head, so the framing is checked once per request,
    // before its body is read.
    if (!headBefore && parser_->is_header_done()) {
      if (const int status = CheckFraming()) return status;
      parser_->eager(true);
      // A request without a body is done by now and gets no interim answer; neither does one that
      // has had it already.
      if (!parser_->is_done() && !continueSent_ && ExpectsContinue()) return kContinueDue;
    }
    // No progress without an error would otherwise loop forever.
    if (used == 0) break;
  }
  return 0;
}

void Session::KeepFirstLine(std::string_view arrived) {
  if (firstLineDone_) return;
  const std::size_t end = arrived.find('\n');
  // Keeps at most one byte more than the line limit, and that extra byte marks the line as too
  // long. With a limit of 100 and 90 bytes kept, room is 11. The inner min keeps the unsigned
  // subtraction from wrapping.
  const std::size_t room =
      Limits().maxLineBytes + 1 - std::min(firstLine_.size(), Limits().maxLineBytes + 1);
  firstLine_.append(arrived.substr(0, std::min(end, room)));
  firstLineDone_ = end != std::string_view::npos || firstLine_.size() > Limits().maxLineBytes;
}

int Session::CheckFraming() const {
  const auto& head = parser_->get();
  std::size_t lengths = 0, hosts = 0;
  std::string codings;
  for (const auto& field : head) {
    if (field.name() == http::field::content_length) {
      ++lengths;
      if (field.value().find(',') != beast::string_view::npos) return 400;
    } else if (field.name() == http::field::host) {
      ++hosts;
      if (!ValidHost(std::string_view(field.value().data(), field.value().size()))) return 400;
    } else if (field.name() == http::field::transfer_encoding) {
      // Repeated fields count as one list in the order they came: "gzip" and then "chunked" are
      // judged as "gzip,chunked".
      if (!codings.empty()) codings += ',';
      codings.append(field.value().data(), field.value().size());
    }
  }
  if (lengths > 1) return 400;
  // HTTP/1.1 names its host once, in every request (also one in absolute form).
  if (hosts > 1 || (hosts == 0 && head.version() >= 11)) return 400;
  // Asks for the field itself, not for a non-empty list, so that a field with an empty value is
  // judged too.
  if (head.find(http::field::transfer_encoding) != head.end()) {
    return TransferCodingStatus(codings);
  }
  return 0;
}

bool Session::ExpectsContinue() const {
  const auto& head = parser_->get();
  const auto it = head.find(http::field::expect);
  return it != head.end() && beast::iequals(it->value(), "100-continue") && head.version() >= 11;
}

void Session::SendContinue() {
  // Set before Parse runs again, or PutBuffered could ask for the same interim answer twice.
  continueSent_ = true;
  Response res;
  res.status = 100;
  answer_.emplace(WholeAnswerOf(std::move(res), false, true, false));
  answer_->erase(http::field::content_length);  // an interim answer has no body
  stream_.expires_at(requestDeadline_);
  http::async_write(stream_, *answer_,
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      self->answer_.reset();
                      if (ec) return self->Close();
                      // Nothing new has arrived: the buffered bytes went through the scan before,
                      // and only the parser still has to take them.
                      self->Parse(std::string_view());
                    });
}

void Session::ReadMore() {
  if (phase_ == Phase::kClosed) return;
  // The buffer has a fixed maximum, and prepare throws when asked to go past it, so a full buffer
  // is refused here first.
  if (buffer_.size() + kReadChunk > buffer_.max_size()) return RefuseRequest(431);
  // Three waits, three deadlines: for the first byte, for the rest of the head, and for the body.
  const Clock::time_point deadline = phase_ == Phase::kWaiting   ? waitUntil_
                                     : parser_->is_header_done() ? requestDeadline_
                                                                 : headDeadline_;
  stream_.expires_at(deadline);
  stream_.async_read_some(
      buffer_.prepare(kReadChunk),
      [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
}

void Session::OnRead(beast::error_code ec, std::size_t n) {
  // Shutdown may have closed the connection while this read was pending.
  if (phase_ == Phase::kClosed) return;
  buffer_.commit(n);
  // Taken after the commit, as the last n bytes of the buffer; what precedes them was passed to
  // Parse earlier.
  const std::string_view arrived = Buffered().substr(buffer_.size() - n);
  if (ec) {
    // A request cut off by its deadline or by the client is logged as
    // unanswered; a connection that only waited closes quietly.
    if (phase_ == Phase::kReading) LogAbandoned(ec == beast::error::timeout ? 408 : 0);
    return Close();
  }
  Parse(arrived);
}

void Session::Handle() {
  // No read is started until the answer is written, so pipelined requests wait in the buffer and
  // are answered in order.
  phase_ = Phase::kHandling;
  auto& message = parser_->get();
  auto req = std::make_shared<Request>();
  req->method = std::string(message.method_string());
  req->target = std::string(message.target());
  for (const auto& field : message) {
    req->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  // The body is moved, not copied; the parser that held it is replaced in NextRequest.
  req->body = std::move(message.body());
  SplitTarget(req->target, req->path, req->params);
  NameClient(*req);
  const bool keepAlive = message.keep_alive();
  const bool http10 = message.version() < 11;
  // The worker holds the I/O context open until its answer is posted back.
  net::post(server_.workers, [self = shared_from_this(), req, keepAlive, http10,
                              work = net::make_work_guard(server_.io)] {
    Response res;
    try {
      self->server_.handler(*req, res);
    } catch (...) {
      res = Response();
      res.status = 500;
    }
    // Done on the worker, so that compressing does not hold up the I/O threads.
    CompressForClient(*req, res);
    // Session state is touched only on the strand, so the answer goes back there. The callback
    // shares req, which Answer still needs.
    net::post(self->stream_.get_executor(),
              [self, req, keepAlive, http10, res = std::move(res)]() mutable {
                self->Answer(*req, std::move(res), keepAlive, http10);
              });
  });
}

void Session::NameClient(Request& req) {
  const Client client = ClientOf(address_, req.headers, server_.Trusted(address_));
  // Kept in the session because the access record is written later, in Answer or at the end of a
  // stream.
  forwarded_ = client.forwarded;
  req.remote_addr = client.address;
  req.scheme = client.scheme;
}

void Session::Answer(const Request& req, Response res, bool keepAlive, bool http10) {
  if (phase_ == Phase::kClosed) return;
  {
    // The stopping flag is shared by all connections and guarded by the server's mutex, which is
    // held just for this look.
    std::lock_guard<std::mutex> lock(server_.mutex);
    if (server_.stopping) keepAlive = false;
  }
  const bool head = req.method == "HEAD";
  AddStandardHeaders(res, std::time(nullptr));
  // A stream is logged by EndStream, when its size is known; other answers are logged here, before
  // they are written.
  if (res.stream && !head) return StartStream(req, std::move(res), keepAlive, http10);
  server_.Log(
      AccessRecord{address_, forwarded_, req.method, req.path, res.status, res.body.size()});
  if (res.stream) return WriteStreamHead(res, keepAlive, http10);
  // Held in a member because the asynchronous write refers to it until its callback resets it.
  answer_.emplace(WholeAnswerOf(std::move(res), head, keepAlive, http10));
  Write(keepAlive);
}

// HEAD of a streamed answer: its head alone, as a GET would begin.
void Session::WriteStreamHead(const Response& res, bool keepAlive, bool http10) {
  streamHead_.emplace(StreamHeadOf(res, keepAlive, http10));
  // The serializer refers to streamHead_, so it is made after the head and reset before it.
  streamSerializer_.emplace(*streamHead_);
  phase_ = Phase::kWriting;
  stream_.expires_after(Limits().requestTimeout);
  http::async_write_header(
      stream_, *streamSerializer_,
      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
        self->streamSerializer_.reset();
        self->streamHead_.reset();
        self->Written(ec, keepAlive);
      });
}

void Session::StartStream(const Request& req, Response res, bool keepAlive, bool http10) {
  if (http10) keepAlive = false;  // the end of the body is the end of the connection
  streamHead_.emplace(StreamHeadOf(res, keepAlive, http10));
  streamSerializer_.emplace(*streamHead_);
  streamed_ = std::move(res.stream);
  chunked_ = !http10;
  streamRecord_ = AccessRecord{address_, forwarded_, req.method, req.path, res.status, 0};
  // What the handler put in the body goes out as the first piece, so it counts from the start;
  // NextPiece adds the rest.
  streamRecord_.bytes = res.body.size();
  auto first = std::make_shared<std::string>(std::move(res.body));
  phase_ = Phase::kWriting;
  stream_.expires_after(Limits().requestTimeout);
  http::async_write_header(
      stream_, *streamSerializer_,
      [self = shared_from_this(), keepAlive, first](beast::error_code ec, std::size_t) {
        if (ec) return self->EndStream(false);
        // Sent as kMore even when empty, so the maker in streamed_ is always asked at least once
        // after the head went out.
        self->WritePiece(keepAlive, BodyStep::kMore, first);
      });
}

// A piece as a chunk (the last one followed by the last chunk), or as it
// is on HTTP/1.0. An empty piece is no chunk: that would end the body.
void Session::WritePiece(bool keepAlive, BodyStep step, const std::shared_ptr<std::string>& piece) {
  phase_ = Phase::kWriting;
  // Renewed for each piece: the timeout bounds one write, not the whole stream, which may run much
  // longer.
  stream_.expires_after(Limits().requestTimeout);
  // The callback holds the piece, since the buffers passed to the write only point into it.
  auto written = [self = shared_from_this(), keepAlive, step, piece](beast::error_code ec,
                                                                     std::size_t) {
    if (ec) return self->EndStream(false);
    if (step == BodyStep::kMore) return self->NextPiece(keepAlive);
    // Must come before NextRequest: it logs this answer and frees the head and serializer for the
    // next one.
    self->EndStream(true);
    if (keepAlive) return self->NextRequest(false);
    beast::error_code ignored;
    self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    self->Close();
  };
  const auto bytes = net::buffer(*piece);
  // For an empty piece with more to come this writes nothing and simply leads on to NextPiece.
  // Otherwise "abc" goes out bare on HTTP/1.0, and on HTTP/1.1 as a chunk of size 3, followed by
  // the zero-size chunk if it is the last.
  if (!chunked_ || (piece->empty() && step == BodyStep::kMore)) {
    return net::async_write(stream_, bytes, std::move(written));
  }
  if (step == BodyStep::kMore) {
    return net::async_write(stream_, http::make_chunk(bytes), std::move(written));
  }
  if (piece->empty()) return net::async_write(stream_, http::make_chunk_last(), std::move(written));
  net::async_write(stream_, beast::buffers_cat(http::make_chunk(bytes), http::make_chunk_last()),
                   std::move(written));
}

// Called only once the previous piece is written, so a slow client holds one piece in memory and
// no worker.
void Session::NextPiece(bool keepAlive) {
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
                // The connection may have closed while the piece was made; the stream is still
                // logged and its maker released.
                if (self->phase_ == Phase::kClosed) return self->EndStream(false);
                if (step == BodyStep::kFailed) {
                  // Cut off: no last chunk, and a reset rather than an orderly close,
                  // so that neither framing can pass for a complete body.
                  beast::error_code ignored;
                  self->stream_.socket().set_option(net::socket_base::linger(true, 0), ignored);
                  return self->EndStream(false);
                }
                self->streamRecord_.bytes += piece->size();
                self->WritePiece(keepAlive, step, piece);
              });
            });
}

void Session::EndStream(bool whole) {
  // An empty streamed_ means the stream has already ended, which keeps a second call from logging
  // it again.
  if (!streamed_) return;
  if (!whole) Close();
  server_.Log(streamRecord_);
  streamed_ = nullptr;
  streamSerializer_.reset();
  streamHead_.reset();
}

void Session::Write(bool keepAlive) {
  phase_ = Phase::kWriting;
  stream_.expires_after(Limits().requestTimeout);
  http::async_write(stream_, *answer_,
                    [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                      self->answer_.reset();
                      self->Written(ec, keepAlive);
                    });
}

void Session::Written(beast::error_code ec, bool keepAlive) {
  if (ec) return Close();
  // The linger flag is set only by the two refusals, and both write without keep-alive, so the
  // order of these tests loses nothing.
  if (keepAlive) return NextRequest(false);
  if (lingerAfterWrite_) return Linger();
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  Close();
}

void Session::RefuseRequest(int status) {
  Request req;
  // With a whole head the parser knows the method and target; before that, only the words kept by
  // KeepFirstLine are there to name the request in the page and the log.
  if (parser_->is_header_done()) {
    req.method = std::string(parser_->get().method_string());
    SplitTarget(std::string(parser_->get().target()), req.path, req.params);
  } else {
    WordsOfFirstLine(firstLine_, req.method, req.path);
  }
  Response res;
  res.status = status;
  server_.ErrorPageOf(req, res);
  // The forwarded address stays empty: NameClient has not run for this request, and forwarded_ may
  // still hold an earlier one's.
  server_.Log(AccessRecord{address_, std::string(), req.method, req.path, status, res.body.size()});
  AddStandardHeaders(res, std::time(nullptr));
  // A refused HEAD gets the head of the page alone, as any answer to HEAD:
  // a body would be read as the start of the next answer.
  answer_.emplace(WholeAnswerOf(std::move(res), req.method == "HEAD", false, false));
  buffer_.consume(buffer_.size());
  lingerAfterWrite_ = true;
  Write(false);
}

void Session::Refuse(Response res) {
  // Nothing was read from this client, so the page gets an empty request and the log no method or
  // path.
  Request req;
  server_.ErrorPageOf(req, res);
  server_.Log(AccessRecord{address_, std::string(), std::string(), std::string(), res.status,
                           res.body.size()});
  AddStandardHeaders(res, std::time(nullptr));
  answer_.emplace(WholeAnswerOf(std::move(res), false, false, false));
  lingerAfterWrite_ = true;
  Write(false);
}

// The status is for the log alone, nothing is sent: 408 for a missed deadline, 0 when the client
// or a shutdown cut the request off.
void Session::LogAbandoned(int status) {
  std::string method, path;
  WordsOfFirstLine(firstLine_, method, path);
  server_.Log(AccessRecord{address_, std::string(), method, path, status, 0});
}

void Session::Linger() {
  phase_ = Phase::kLingering;
  beast::error_code ignored;
  // Closing only the sending side tells the client the answer is complete while reading goes on.
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  // Fixed once, so a client that keeps sending cannot stretch the linger beyond it.
  lingerUntil_ = Clock::now() + kLingerTime;
  lingered_ = 0;
  LingerRead();
}

void Session::LingerRead() {
  stream_.expires_at(lingerUntil_);
  // Emptied before each read, so lingering never holds more than one chunk.
  buffer_.consume(buffer_.size());
  stream_.async_read_some(buffer_.prepare(kReadChunk),
                          [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                            self->lingered_ += n;
                            // Ends at the client's close, the deadline or any other error, or
                            // after more than 32 MiB has been dropped.
                            if (ec || self->lingered_ > kLingerBytes) return self->Close();
                            self->LingerRead();
                          });
}

void Session::Close() {
  // Set first, because callbacks that were still pending, such as OnRead and Answer, test it and
  // then leave the closed connection alone.
  phase_ = Phase::kClosed;
  beast::error_code ignored;
  stream_.socket().close(ignored);
}

}  // namespace korvane_server
