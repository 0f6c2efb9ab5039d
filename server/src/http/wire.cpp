// Answers serialised by hand, and the words of a request for the log.
#include "http/wire.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace korvane_server {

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

}  // namespace korvane_server
