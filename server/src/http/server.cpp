// The listener and the server's life: accept under the connection caps,
// run the I/O threads, stop.
#include "http/server.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "http/server_state.h"
#include "http/session.h"

namespace korvane_server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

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

HttpServer::HttpServer(Handler handler, ErrorPage errorPage, HttpLimits limits, int workers,
                       AccessLog log)
    : state_(std::make_shared<State>(std::move(handler), std::move(errorPage), std::move(limits),
                                     workers, std::move(log))) {}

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

// The posted work holds the state weakly: when Run has returned it never
// runs, and a strong reference in the I/O context the state owns would keep
// the state alive for good.
void HttpServer::Stop() {
  net::post(state_->io, [weak = std::weak_ptr<State>(state_)] {
    const auto s = weak.lock();
    if (!s) return;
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
