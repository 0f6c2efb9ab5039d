// List elements are separated by commas with optional blanks around them;
// empty elements are allowed and skipped. Coding names have no case.
#include "http/framing.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

namespace korvane_server {

int TransferCodingStatus(std::string_view codings) {
  int chunked = 0;
  bool other = false, chunkedLast = false;
  for (std::size_t start = 0; start <= codings.size();) {
    const std::size_t comma = std::min(codings.find(',', start), codings.size());
    std::string_view element = codings.substr(start, comma - start);
    start = comma + 1;
    // A coding's parameters (";q=...") do not change what it is.
    element = element.substr(0, element.find(';'));
    while (!element.empty() && (element.front() == ' ' || element.front() == '\t')) {
      element.remove_prefix(1);
    }
    while (!element.empty() && (element.back() == ' ' || element.back() == '\t')) {
      element.remove_suffix(1);
    }
    if (element.empty()) continue;
    const bool isChunked =
        element.size() == 7 && strncasecmp(element.data(), "chunked", element.size()) == 0;
    chunked += isChunked;
    other = other || !isChunked;
    chunkedLast = isChunked;
  }
  if (!chunkedLast || chunked > 1) return 400;
  return other ? 501 : 0;
}

bool ValidHost(std::string_view host) {
  // RFC 3986's host and port characters: unreserved, sub-delims, "%" of a
  // percent-escape, ":" and the brackets of an IP literal.
  static constexpr char kMarks[] = "-._~!$&'()*+,;=%:[]";
  for (const char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr(kMarks, c) == nullptr) {
      return false;
    }
  }
  return true;
}

}  // namespace korvane_server
