// Every client-supplied part of a line is escaped, so no request can start
// a forged line or hide part of one.
#include "http/access_log.h"

namespace korvane_server {

std::string LogWord(std::string_view text) {
  if (text.empty()) return "-";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b >= 0x7F || b == '%') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string AccessLogLine(const std::string& time, const AccessRecord& r) {
  std::string line = time + ' ' + LogWord(r.peer) + ' ' + LogWord(r.method) + ' ' +
                     LogWord(r.path) + ' ' + (r.status ? std::to_string(r.status) : "-") + ' ' +
                     std::to_string(r.bytes);
  if (!r.forwarded.empty()) line += " for=" + LogWord(r.forwarded);
  return line;
}

}  // namespace korvane_server
