// What the server's connections share: the handler, the limits, the I/O
// context and the workers, the counts of open connections.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "http/server.h"

namespace korvane_server {

class Session;

struct HttpServer::State {
  State(Handler h, ErrorPage e, HttpLimits l, int workerCount, AccessLog accessLog)
      : handler(std::move(h)),
        errorPage(std::move(e)),
        limits(std::move(l)),
        log(std::move(accessLog)),
        workers(static_cast<std::size_t>(std::max(1, workerCount))) {}

  const Handler handler;
  const ErrorPage errorPage;
  const HttpLimits limits;
  const AccessLog log;

  mutable std::mutex mutex;  // guards the four that follow
  std::size_t open = 0;
  std::map<std::string, std::size_t> perAddress;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;

  // Declared after what a session's destructor uses (Release), so that the
  // sessions still held by queued work go while those are alive.
  boost::asio::io_context io;
  std::optional<boost::asio::ip::tcp::acceptor> acceptor;
  std::optional<boost::asio::steady_timer> acceptRetry;
  boost::asio::thread_pool workers;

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
  // The page of a status the layer answers by itself.
  void ErrorPageOf(const Request& req, Response& res) const {
    if (errorPage && res.body.empty()) errorPage(req, res);
  }

  void Accept();
  void OnAccept(boost::beast::error_code ec, boost::asio::ip::tcp::socket socket);
};

}  // namespace korvane_server
