// Answers as Beast messages, and the words of a request for the log.
#include "http/wire.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <utility>

namespace korvane_server {
namespace {

namespace http = boost::beast::http;

// Status and the handler's headers but the framing ones; every answer's
// status line says HTTP/1.1.
template <class Message>
void SetHead(Message& msg, const Response& res) {
  msg.version(11);
  msg.result(static_cast<unsigned>(res.status));
  for (const auto& [name, value] : res.headers) {
    if (strcasecmp(name.c_str(), "Content-Length") == 0 ||
        strcasecmp(name.c_str(), "Transfer-Encoding") == 0 ||
        strcasecmp(name.c_str(), "Connection") == 0) {
      continue;
    }
    msg.insert(name, value);
  }
}

// Whether the connection ends after the answer.
template <class Message>
void SetConnection(Message& msg, bool keepAlive, bool http10) {
  if (!keepAlive) {
    msg.set(http::field::connection, "close");
  } else if (http10) {
    msg.set(http::field::connection, "keep-alive");
  }
}

}  // namespace

WholeAnswer WholeAnswerOf(Response res, bool head, bool keepAlive, bool http10) {
  WholeAnswer msg;
  SetHead(msg, res);
  // A 304 has no body and gives no length: it would be the kept page's.
  if (res.status != 304) msg.content_length(res.body.size());
  SetConnection(msg, keepAlive, http10);
  if (!head) msg.body() = std::move(res.body);
  return msg;
}

StreamHead StreamHeadOf(const Response& res, bool keepAlive, bool http10) {
  StreamHead msg;
  SetHead(msg, res);
  if (!http10) msg.set(http::field::transfer_encoding, "chunked");
  SetConnection(msg, keepAlive, http10);
  return msg;
}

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

}  // namespace korvane_server
