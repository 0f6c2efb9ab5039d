// Scans line by line; a line ends with LF, its CR (if any) not counted.
#include "http/head_scan.h"

namespace korvane_server {

int HeadScan::Feed(std::string_view bytes) {
  const auto tooLong = [this] { return lines_ == 0 ? 414 : 431; };
  for (const char c : bytes) {
    if (ended_) return 0;
    if (++total_ > limits_.maxHeadBytes) return 431;
    if (c != '\n') {
      ++line_;
      cr_ = c == '\r';
      // One byte of slack for a CR that may end the line.
      if (line_ > limits_.maxLineBytes + 1 || (line_ > limits_.maxLineBytes && !cr_)) {
        return tooLong();
      }
      continue;
    }
    const std::size_t length = line_ - (cr_ ? 1 : 0);
    line_ = 0;
    cr_ = false;
    if (length == 0 && lines_ > 0) {
      ended_ = true;
    } else if (length > 0 || lines_ > 0) {  // empty lines before the request line are skipped
      if (++lines_ > limits_.maxHeaderFields + 1) return 431;
    }
  }
  return 0;
}

}  // namespace korvane_server
