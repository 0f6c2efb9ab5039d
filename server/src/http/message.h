// A request as the routes see it and the answer they fill in, independent of
// the library that reads and writes the bytes.
#pragma once

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace korvane_server {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;                              // as sent: "GET", "POST", ...
  std::string target;                              // as sent, path and query
  std::string path;                                // the target's path, percent-escapes decoded
  std::multimap<std::string, std::string> params;  // the query, decoded, in order
  HttpHeaders headers;                             // as sent, in order
  std::string body;                                // whole; read under the body limit
  std::string remote_addr;  // the peer's address (the client's, behind a trusted proxy: ClientOf)
  std::string scheme;       // "http"/"https" as a trusted proxy names it; empty otherwise
  std::smatch matches;      // the route pattern's groups over `path`

  // The first value of a header, names compared without case; "" when absent.
  std::string get_header_value(const std::string& name) const;
  bool has_header(const std::string& name) const;
  bool has_param(const std::string& name) const;
  // The first value of a query parameter; "" when absent.
  std::string get_param_value(const std::string& name) const;
};

// A body made piece by piece while it is sent, for answers too large to hold
// (HTTP/1.1 chunked). Each call appends the next piece to `out`; the layer
// calls it on a worker again once the piece before is written, so a slow
// reader holds no thread. kFailed ends the body without its last chunk: the
// client sees a cut-off download, not a short complete one.
enum class BodyStep { kMore, kDone, kFailed };
using BodyWriter = std::function<BodyStep(std::string& out)>;

struct Response {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  BodyWriter stream;  // set: `body` is sent first, then the pieces (never for HEAD)

  void set_content(std::string content, const std::string& type);
  // Replaces a header of the same name.
  void set_header(const std::string& name, const std::string& value);
  std::string get_header_value(const std::string& name) const;
};

// "%XY" to its byte; with `plusIsSpace` (queries) "+" to a blank. A "%" not
// followed by two hex digits stays as it is.
std::string PercentDecode(const std::string& text, bool plusIsSpace);

// Splits a target (origin or absolute form) into its decoded path and query
// parameters.
void SplitTarget(const std::string& target, std::string& path,
                 std::multimap<std::string, std::string>& params);

}  // namespace korvane_server
