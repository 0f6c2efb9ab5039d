// gzip through zlib's deflate with the gzip wrapper (window bits 15 + 16).
#include "http/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "http/message.h"

namespace korvane_server {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// The weight of one "coding;q=0.5" item: 1 when none is given.
double Weight(std::string_view params) {
  while (!params.empty()) {
    const std::size_t semi = params.find(';');
    std::string_view p = Trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    if (p.size() >= 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=') {
      const std::string value(p.substr(2));
      char* end = nullptr;
      const double q = std::strtod(value.c_str(), &end);
      return end == value.c_str() ? 0 : q;
    }
  }
  return 1;
}

}  // namespace

bool AcceptsGzip(std::string_view header) {
  double gzip = -1, any = -1;
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const std::size_t semi = item.find(';');
    const std::string_view coding = Trim(item.substr(0, semi));
    const double q =
        Weight(semi == std::string_view::npos ? std::string_view() : item.substr(semi + 1));
    if (SameLetters(coding, "gzip") || SameLetters(coding, "x-gzip")) gzip = std::max(gzip, q);
    if (coding == "*") any = q;
  }
  return gzip >= 0 ? gzip > 0 : any > 0;
}

std::optional<std::string> Gzip(std::string_view body) {
  z_stream z{};
  // Level 1: a CPU page of 229 KB goes as 15 % of it in 0.95 ms, where
  // zlib's default (6) makes 12 % in 3.7 ms, which was most of the page's time.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::string out(deflateBound(&z, static_cast<uLong>(body.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  z.avail_in = static_cast<uInt>(body.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::size_t written = out.size() - z.avail_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(written);
  return out;
}

void CompressForClient(const Request& req, Response& res) {
  const std::string type = res.get_header_value("Content-Type");
  const bool text = type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 ||
                    type.rfind("image/svg+xml", 0) == 0;
  // Under 1 KiB the gain is smaller than a packet; a streamed answer goes
  // as it is made. What goes either way says it depends on Accept-Encoding.
  if (!text || res.stream || res.body.size() < 1024 ||
      !res.get_header_value("Content-Encoding").empty()) {
    return;
  }
  res.set_header("Vary", "Accept-Encoding");
  if (!AcceptsGzip(req.get_header_value("Accept-Encoding"))) return;
  auto packed = Gzip(res.body);
  if (!packed) return;
  res.body = std::move(*packed);
  res.set_header("Content-Encoding", "gzip");
}

}  // namespace korvane_server
