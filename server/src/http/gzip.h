// Answers compressed for clients that accept it: gzip (RFC 1952) through zlib.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane_server {

// True when an Accept-Encoding value takes gzip (or "*") with a weight
// above 0: "gzip", "gzip, deflate, br", "*;q=0.5"; not "gzip;q=0", "identity".
bool AcceptsGzip(std::string_view acceptEncoding);

// `body` in gzip form; none when zlib fails.
std::optional<std::string> Gzip(std::string_view body);

struct Request;
struct Response;
// A whole text answer of 1 KiB or more gzipped when the request accepts it,
// with Content-Encoding; each such answer says it Varies by Accept-Encoding.
void CompressForClient(const Request& req, Response& res);

}  // namespace korvane_server
