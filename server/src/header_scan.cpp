// Scans line by line; a line ends with LF, its CR (if any) not counted.
#include "header_scan.h"

namespace korvane_server {

int HeadScan::Feed(std::string_view bytes) {
  const auto tooLong = [this] { return lines_ == 0 ? 414 : 431; };
  for (; scanned_ < bytes.size() && !ended_; ++scanned_) {
    if (bytes[scanned_] != '\n') continue;
    std::size_t length = scanned_ - lineStart_;
    if (length > 0 && bytes[scanned_ - 1] == '\r') --length;
    if (length > limits_.maxLineBytes) return tooLong();
    if (length == 0 && lines_ > 0) {
      ended_ = true;
      break;
    }
    if (length > 0 || lines_ > 0) ++lines_;  // empty lines before the request line are skipped
    if (lines_ > limits_.maxHeaderFields + 1) return 431;
    lineStart_ = scanned_ + 1;
  }
  if (ended_) return 0;
  if (bytes.size() - lineStart_ > limits_.maxLineBytes + 1) return tooLong();  // +1: its CR
  if (bytes.size() > limits_.maxHeadBytes) return 431;
  return 0;
}

}  // namespace korvane_server
