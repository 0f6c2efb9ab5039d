// Posting a form to a web server: the one platform call behind /upload.
#pragma once

#include <string>

namespace korvane {

// A web server's host name and port.
struct UploadTarget {
  std::wstring host;
  int port = 80;
};

// "host" or "host:port" (port 1 .. 65535); false for anything else.
bool ParseUploadTarget(const std::wstring& text, UploadTarget& target);

struct HttpAnswer {
  bool answered = false;  // false: no answer came (no connection, a time-out); see `error`
  int status = 0;         // the HTTP status of the answer
  std::wstring location;  // its Location header, when it has one
  std::string body;       // the first bytes of its body
  std::wstring error;     // why no answer came
  int retryAfter = -1;    // its Retry-After header in seconds; -1: none
};

class IHttpPoster {
 public:
  virtual ~IHttpPoster() = default;
  // POSTs `body` as application/x-www-form-urlencoded to http://host:port/path
  // and answers the server's first answer (redirects are not followed).
  virtual HttpAnswer PostForm(const std::wstring& host, int port, const std::wstring& path,
                              const std::string& body) = 0;
};

// WinHTTP, which Windows and Wine both have.
IHttpPoster& PlatformHttpPoster();

}  // namespace korvane
